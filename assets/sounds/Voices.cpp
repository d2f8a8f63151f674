// The five cats of the translator, each with its own pitch, head size and roughness. A cat's three
// sets are the same cat on different days: the same character, other contours.
#include "Clips.h"
#include "Parts.h"

#include <algorithm>
#include <cmath>

using namespace synth;

namespace {

struct Cat {
    double f0;          // resting pitch, Hz
    // A ratio, not hertz: the grown cat's 430 Hz with 1.42 puts the top of a call near 611 Hz.
    double span;        // how far a call rises above it
    double tract;       // formant scale
    double jitter;
    double shimmer;
    double roughness;
    double breath;
    double brightness;
    double vibrato;
    double vibratoRate;
};

const Cat cats[5] = {
    // a kitten: high, thin, short tract
    {780, 1.3, 1.5, 0.006, 0.04, 0.0, 0.08, 2300, 0.010, 6.5},
    // a young cat
    {560, 1.38, 1.22, 0.008, 0.05, 0.02, 0.06, 3000, 0.008, 6.0},
    // a grown cat
    {430, 1.42, 1.0, 0.010, 0.06, 0.05, 0.06, 3300, 0.010, 5.5},
    // an old tom: lower, rough, unsteady
    {345, 1.38, 0.9, 0.030, 0.14, 0.18, 0.14, 2800, 0.020, 4.5},
    // a big, deep-voiced cat: long tract, slow calls
    {255, 1.33, 0.78, 0.015, 0.08, 0.12, 0.08, 2600, 0.012, 4.8},
};

// Double and Long appear in no repertoire list; kindFor picks them from the clip's length alone.
enum class Kind { Meow, Mew, Question, Mrrp, Chirps, Demand, Plaintive, Murmur, Double, Long };

// What each cat tends to say, in the order its clips cycle through.
const std::vector<Kind>& repertoire(int voice)
{
    using K = Kind;
    // Repeating a kind makes it come up more often: the kitten's list holds Mew three times in
    // ten.
    static const std::vector<Kind> lists[5] = {
        {K::Mew, K::Meow, K::Question, K::Mew, K::Chirps, K::Plaintive, K::Mrrp, K::Mew, K::Question, K::Meow},
        {K::Meow, K::Mrrp, K::Question, K::Chirps, K::Meow, K::Demand, K::Mew, K::Question, K::Mrrp,
         K::Plaintive, K::Meow, K::Murmur, K::Chirps, K::Demand},
        {K::Meow, K::Question, K::Demand, K::Mrrp, K::Meow, K::Murmur, K::Plaintive, K::Chirps},
        {K::Meow, K::Demand, K::Mrrp, K::Plaintive, K::Meow, K::Question, K::Murmur, K::Demand},
        {K::Meow, K::Murmur, K::Demand, K::Question, K::Meow, K::Mrrp, K::Plaintive},
    };
    return lists[voice - 1];
}

Kind kindFor(int voice, int setIndex, int clip, double length)
{
    // The longer limit has to be tested first, since a 2.5 s clip would also pass the 1.6 s test.
    if (length >= 2.5)
        return Kind::Long;
    if (length >= 1.6)
        return Kind::Double;
    const auto& list = repertoire(voice);
    // Clips count from 1, and each set starts three places further on, so equal clip numbers land
    // on different entries. For voice 3, set b, clip 7: 6 + 3 = 9, modulo 8 entries gives 1, a
    // Question.
    return list[size_t(clip - 1 + 3 * setIndex) % list.size()];
}

// The cat's character on one utterance, with this clip's own base pitch and rise.
void voiceUp(Utterance& u, const Cat& cat, double setBreath, double setBright)
{
    // Overwrites whatever the part builder put in these eight fields, so callers make their own
    // changes to them after this call. Pitch, loudness, vowels and the roll stay as the builder
    // left them.
    u.tract = cat.tract;
    u.jitter = cat.jitter;
    u.shimmer = cat.shimmer;
    u.roughness = cat.roughness;
    u.breath = cat.breath * setBreath;
    u.brightness = cat.brightness * setBright;
    u.vibrato = {{0, cat.vibrato * 0.3}, {0.5, cat.vibrato}, {1, cat.vibrato * 1.4}};
    u.vibratoRate = cat.vibratoRate;
}

// One clip's working state, passed by reference so that each draw moves the shared rng on. Adding,
// dropping or reordering a draw changes the values of the later ones, and with them the clip.
struct Take {
    Cat cat;
    double base;      // this clip's base pitch
    double span;
    double breath;    // the set's breathiness and brightness
    double bright;
    Rng rng;
};

// The base for Meow, and for Mew, Question, Demand and Plaintive, which replace some of its
// contours afterwards. Its three draws happen even where the pitch contour is then thrown away.
Utterance meowOf(Take& k, double duration)
{
    Utterance u = parts::meow(duration, k.rng.next());
    voiceUp(u, k.cat, k.breath, k.bright);
    const double peakAt = k.rng.uniform(0.22, 0.4);
    const double b = k.base, top = k.base * k.span;
    u.f0 = {{0, b * 0.92}, {peakAt, top}, {peakAt + 0.15, top * k.rng.uniform(0.93, 1.0)}, {1, b * 0.85}};
    return u;
}

void addKind(Buffer& clip, Kind kind, Take& k, double start, double length)
{
    const double b = k.base, top = k.base * k.span;
    switch (kind) {
    case Kind::Meow:
        mix(clip, render(meowOf(k, length)), start, 1.0);
        break;
    case Kind::Mew: {
        Utterance u = meowOf(k, length);
        u.f0 = {{0, b * 1.05}, {0.3, top * 1.05}, {1, b * 0.95}};
        u.vowels = {{0, vowel::m}, {0.1, vowel::i}, {0.5, vowel::e}, {0.9, vowel::u}};
        mix(clip, render(u), start, 1.0);
        break;
    }
    case Kind::Question: {
        Utterance u = meowOf(k, length);
        u.f0 = {{0, b}, {0.4, b * 1.02}, {0.75, b * 1.12}, {1, top * 1.12}};
        u.vowels = {{0, vowel::m}, {0.25, vowel::o}, {0.55, vowel::a}, {0.85, vowel::e}, {1, vowel::i}};
        if (k.rng.uniform() < 0.5) {
            u.rollRate = k.rng.uniform(24, 32);
            u.roll = {{0, 0.8}, {0.2, 0.6}, {0.3, 0}};
        }
        mix(clip, render(u), start, 1.0);
        break;
    }
    case Kind::Mrrp: {
        Utterance u = parts::trill(length, k.rng.next());
        voiceUp(u, k.cat, k.breath, k.bright);
        // Must follow voiceUp, which would otherwise put the cat's vibrato back.
        u.vibrato = 0.0;
        u.rollRate = k.rng.uniform(22, 30);
        u.f0 = {{0, b * 0.85}, {0.6, b}, {1, top}};
        mix(clip, render(u), start, 1.0);
        break;
    }
    case Kind::Chirps: {
        // A chirp gets about 0.26 s, but there are at least two and at most four: 0.9 s gives
        // int(3.46) = 3 slots of 0.3 s.
        const int count = std::clamp(int(length / 0.26), 2, 4);
        const double each = length / count;
        for (int j = 0; j < count; ++j) {
            Utterance u = parts::chirp(each * 0.78, 1.0, k.rng.next());
            voiceUp(u, k.cat, k.breath, k.bright);
            u.vibrato = 0.0;
            u.tract = k.cat.tract * 1.1;
            const double p = b * k.rng.uniform(1.0, 1.12);
            u.f0 = {{0, p}, {0.35, p * k.span * 1.1}, {0.7, p * k.span}, {1, p * 1.05}};
            mix(clip, render(u), start + j * each, j == count - 1 ? 1.0 : 0.85);
        }
        break;
    }
    case Kind::Demand: {
        Utterance u = meowOf(k, length);
        u.f0 = {{0, b}, {0.3, top * 1.08}, {0.7, top}, {1, b * 0.9}};
        u.vowels = {{0, vowel::m}, {0.15, vowel::e}, {0.35, vowel::a}, {0.75, vowel::a}, {0.92, vowel::o},
                    {1, vowel::u}};
        u.rollRate = 28;
        u.roll = {{0, 0.7}, {0.12, 0.5}, {0.18, 0}};
        // Recomputed from the cat and the set, replacing voiceUp's value: 3300 becomes 4950 for
        // the grown cat in set a, so the harmonics fall off more slowly.
        u.brightness = k.cat.brightness * k.bright * 1.5;
        u.roughness = k.cat.roughness + 0.1;
        u.amp = {{0, 0}, {0.05, 0.7}, {0.3, 1}, {0.8, 1}, {0.95, 0.5}, {1, 0}};
        mix(clip, render(u), start, 1.0);
        break;
    }
    case Kind::Plaintive: {
        Utterance u = meowOf(k, length);
        u.f0 = {{0, top * 0.95}, {0.25, top}, {1, b * 0.8}};
        u.breath = k.cat.breath * k.breath * 3;
        u.brightness = k.cat.brightness * k.bright * 0.65;
        u.amp = {{0, 0}, {0.15, 0.8}, {0.35, 1}, {0.75, 0.7}, {1, 0}};
        mix(clip, render(u), start, 1.0);
        break;
    }
    case Kind::Murmur: {
        Utterance u = parts::trill(length, k.rng.next());
        voiceUp(u, k.cat, k.breath, k.bright);
        u.f0 = {{0, b * 0.82}, {0.5, b * 0.95}, {1, b * 0.9}};
        Vowel hum = vowel::u;
        hum.open = 0.22;
        u.vowels = {{0, vowel::m}, {0.5, hum}, {1, vowel::m}};
        u.roll = {{0, 0.4}, {0.5, 0.25}, {1, 0}};
        u.amp = {{0, 0}, {0.1, 0.8}, {0.6, 1}, {1, 0}};
        mix(clip, render(u), start, 1.0);
        break;
    }
    case Kind::Double: {
        // "mrrp... meow": a greeting, then the request.
        const double first = length * 0.34;
        // Both halves recurse with kinds that do not split again. A length of 2 s gives 0.68 s of
        // trill, a 0.05 s gap and 1.27 s of meow, ending at start + length.
        addKind(clip, Kind::Mrrp, k, start, first);
        addKind(clip, Kind::Meow, k, start + first + 0.05, length - first - 0.05);
        break;
    }
    case Kind::Long: {
        Utterance u = parts::yowl(length, b, k.cat.tract, k.rng.next());
        voiceUp(u, k.cat, k.breath, k.bright);
        u.f0 = {{0, b * 0.9}, {0.2, top}, {0.45, top * 0.94}, {0.65, top * 1.04}, {0.85, b * 1.05}, {1, b * 0.8}};
        u.vibrato = {{0, 0.005}, {0.4, 0.025}, {1, 0.035}};
        mix(clip, render(u), start, 1.0);
        break;
    }
    }
}

} // namespace

namespace clips {

Buffer voiceClip(int voice, char set, int clip, size_t frames)
{
    Buffer out(frames, 0.0f);
    // Expects voice 1 to 5 and set 'a' to 'c'; both become array indexes below.
    const int setIndex = set - 'a';
    const double length = double(frames) / sampleRate;
    // Seeding from voice, set and clip gives each clip its own stream, so its sound does not
    // depend on which clips were made before. Base and span start at 0 and are filled in below
    // from that stream.
    Take k{cats[voice - 1], 0, 0, 1, 1,
           Rng(mixSeed(mixSeed(std::uint64_t(voice), std::uint64_t(setIndex)), std::uint64_t(clip)))};
    // The same cat, a little higher and brighter in set b, lower and breathier in set c.
    static const double setPitch[3] = {1.0, 1.04, 0.96};
    static const double setBreath[3] = {1.0, 0.85, 1.5};
    static const double setBright[3] = {1.0, 1.12, 0.9};
    k.breath = setBreath[setIndex];
    k.bright = setBright[setIndex];
    // The clamp keeps the random detuning within exp(-0.08) to exp(0.08), about 8% either way.
    k.base = k.cat.f0 * setPitch[setIndex] * std::exp(0.04 * std::clamp(k.rng.gauss(), -2.0, 2.0));
    k.span = k.cat.span * (1 + 0.05 * std::clamp(k.rng.gauss(), -2.0, 2.0));

    const double lead = k.rng.uniform(0.015, 0.035);
    const double tail = k.rng.uniform(0.02, 0.06);
    // kindFor sees the full length, while the call is shortened by the silent lead and tail: a 1.6
    // s clip is a Double although its call lasts only a little over 1.5 s.
    addKind(out, kindFor(voice, setIndex, clip, length), k, lead, length - lead - tail);
    return out;
}

} // namespace clips
