/*
 * Describes sounds without making any: each function fills an Utterance or a Noise and returns it
 * by value, so a caller can overwrite single fields before handing it to synth::render. Contour
 * and vowel keys run from 0 to 1 across the duration, so a shape stretches with its length. The
 * seed is passed through to the renderer, where it fixes the random detail.
 */
#include "Parts.h"

using namespace synth;

namespace parts {

Utterance meow(double duration, std::uint64_t seed)
{
    Utterance u;
    u.duration = duration;
    u.seed = seed;
    u.f0 = {{0, 430}, {0.3, 700}, {0.5, 700}, {0.8, 560}, {1, 420}};
    u.amp = {{0, 0}, {0.06, 0.5}, {0.2, 1}, {0.7, 0.9}, {0.92, 0.4}, {1, 0}};
    // Nasal onset, bright "ee", opening to "ah", rounding to "ow" as the mouth closes.
    u.vowels = {{0, vowel::m}, {0.12, vowel::i}, {0.28, vowel::i}, {0.55, vowel::a}, {0.85, vowel::o},
                {1, vowel::u}};
    u.brightness = 3200;
    u.jitter = 0.008;
    u.shimmer = 0.06;
    u.vibrato = {{0, 0.002}, {0.4, 0.006}, {1, 0.012}};
    u.breath = {{0, 0.05}, {0.85, 0.06}, {1, 0.15}};
    return u;
}

Utterance trill(double duration, std::uint64_t seed)
{
    Utterance u;
    u.duration = duration;
    u.seed = seed;
    u.f0 = {{0, 380}, {0.5, 470}, {0.8, 640}, {1, 700}};
    u.rollRate = 26;
    // The roll dies out over the last quarter, so the rising end is heard as a clear tone.
    u.roll = {{0, 0.9}, {0.75, 0.85}, {0.9, 0.2}, {1, 0}};
    u.vowels = {{0, vowel::m}, {0.4, vowel::u}, {0.8, vowel::o}, {1, vowel::e}};
    u.amp = {{0, 0}, {0.08, 0.7}, {0.6, 0.9}, {0.85, 1}, {1, 0}};
    u.brightness = 2500;
    u.jitter = 0.01;
    u.vibrato = 0.0;
    u.breath = 0.05;
    return u;
}

Utterance chirp(double duration, double pitch, std::uint64_t seed)
{
    Utterance u;
    u.duration = duration;
    u.seed = seed;
    // pitch scales the whole curve but leaves the formants alone: 1.08 lifts the peak from 1250 to
    // 1350 Hz.
    u.f0 = {{0, 700 * pitch}, {0.35, 1250 * pitch}, {0.7, 1100 * pitch}, {1, 850 * pitch}};
    u.vowels = {{0, vowel::e}, {0.4, vowel::i}, {1, vowel::e}};
    u.amp = {{0, 0}, {0.1, 1}, {0.6, 0.8}, {1, 0}};
    u.brightness = 3500;
    u.tract = 1.15;
    u.vibrato = 0.0;
    u.jitter = 0.006;
    u.breath = 0.05;
    return u;
}

Utterance yowl(double duration, double f0, double tract, std::uint64_t seed)
{
    Utterance u;
    u.duration = duration;
    u.seed = seed;
    u.tract = tract;
    // The curve is drawn for 330 Hz, so f0 is the starting pitch and not the highest: 420 gives a
    // factor of 1.27 and a peak near 662 Hz.
    const double k = f0 / 330;
    u.f0 = Contour{{0, 330}, {0.15, 420}, {0.3, 470}, {0.45, 430}, {0.6, 520}, {0.75, 480}, {0.9, 380},
                   {1, 300}}
               .scaled(k);
    u.vibratoRate = 5;
    u.vibrato = {{0, 0.01}, {0.3, 0.04}, {0.8, 0.05}, {1, 0.02}};
    u.wander = 0.03;
    u.vowels = {{0, vowel::m}, {0.08, vowel::u}, {0.2, vowel::o}, {0.35, vowel::a}, {0.45, vowel::o},
                {0.55, vowel::a}, {0.68, vowel::o}, {0.78, vowel::a}, {0.9, vowel::o}, {1, vowel::u}};
    u.roughness = {{0, 0.1}, {0.5, 0.25}, {1, 0.15}};
    u.breath = 0.08;
    u.amp = {{0, 0}, {0.05, 0.5}, {0.2, 0.9}, {0.6, 1}, {0.85, 0.8}, {1, 0}};
    u.brightness = 3200;
    u.jitter = 0.015;
    u.shimmer = 0.08;
    return u;
}

Utterance growl(double duration, double f0, std::uint64_t seed)
{
    Utterance u;
    u.duration = duration;
    u.seed = seed;
    u.tract = 0.9;
    // Here f0 is a middle value of the curve: with 105 the pitch moves between 95 and 130 Hz.
    const double k = f0 / 105;
    u.f0 = Contour{{0, 95}, {0.2, 115}, {0.35, 105}, {0.5, 125}, {0.7, 110}, {0.85, 130}, {1, 100}}.scaled(k);
    // Irregular, doubled periods and a lot of air: roughness is what makes it a threat.
    u.jitter = 0.12;
    u.shimmer = 0.3;
    u.roughness = 0.7;
    u.breath = 0.45;
    // Changed copies, since the vowel constants are shared. A smaller opening lowers the lip
    // filter's cutoff in render and darkens the sound.
    Vowel bared = vowel::o;
    bared.open = 0.6;
    Vowel wide = vowel::a;
    wide.open = 0.7;
    u.vowels = {{0, vowel::u}, {0.12, bared}, {0.5, wide}, {0.8, bared}, {1, vowel::u}};
    u.brightness = 3000;
    u.vibrato = 0.0;
    u.wander = 0.05;
    u.rollRate = 23;
    // The level dips to 0.55 of its full value 23 times a second.
    u.roll = 0.45;
    u.amp = {{0, 0}, {0.08, 0.7}, {0.3, 1}, {0.45, 0.75}, {0.6, 1}, {0.75, 0.8}, {0.9, 1}, {1, 0}};
    return u;
}

Noise spit(double duration, std::uint64_t seed)
{
    Noise n;
    n.duration = duration;
    n.seed = seed;
    // The burst peaks after 8% of its length, 4 ms into a spit of 0.05 s.
    n.amp = {{0, 0}, {0.08, 1}, {0.3, 0.5}, {1, 0}};
    n.highpass = 700;
    n.broad = 1.0;
    n.bands = {{3500, 3000, 0.6}};
    n.flutter = 0.4;
    return n;
}

Noise hiss(double duration, std::uint64_t seed)
{
    Noise n;
    n.duration = duration;
    n.seed = seed;
    n.amp = {{0, 0}, {0.03, 1}, {0.15, 0.85}, {0.7, 0.75}, {1, 0}};
    n.bands = {{2800, 1800, 0.8}, {5200, 2500, 1.0}, {8500, 3500, 0.8}, {11000, 4000, 0.25}};
    n.highpass = 2000;
    n.broad = 0.4;
    n.lowpass = 9000;
    n.flutter = 0.25;
    // Spread moves the centre and width of all bands together: the 2800 Hz band starts at 2520,
    // reaches 2940 and settles at 2660.
    n.spread = {{0, 0.9}, {0.1, 1.05}, {1, 0.95}};
    return n;
}

} // namespace parts
