// The sixteen cat calls of the soundboard, each a different thing a cat says.
#include "Clips.h"
#include "Parts.h"

#include <cmath>

using namespace synth;

namespace {

double seconds(size_t frames) { return double(frames) / sampleRate; }

// 01: the plain "mee-ow" everyone knows.
void meow(Buffer& clip)
{
    Utterance u = parts::meow(1.13, 0x0101);
    u.f0 = {{0, 430}, {0.3, 700}, {0.45, 720}, {0.8, 560}, {1, 420}};
    u.breath = {{0, 0.05}, {0.8, 0.06}, {1, 0.18}};
    mix(clip, render(u), 0.03, 1.0);
}

// 02: a quick friendly "mew" in passing.
void shortMeow(Buffer& clip, double length)
{
    Utterance u = parts::meow(length - 0.1, 0x0202);
    u.f0 = {{0, 540}, {0.25, 790}, {0.55, 700}, {1, 520}};
    u.vowels = {{0, vowel::m}, {0.1, vowel::e}, {0.45, vowel::a}, {0.85, vowel::o}, {1, vowel::u}};
    u.tract = 1.06;
    u.brightness = 3600;
    mix(clip, render(u), 0.04, 1.0);
}

// 03: "mrrow?" with the pitch rising at the end, as if asking.
void question(Buffer& clip, double length)
{
    Utterance u = parts::meow(length - 0.05, 0x0303);
    u.f0 = {{0, 440}, {0.2, 470}, {0.55, 520}, {0.75, 610}, {1, 880}};
    u.vowels = {{0, vowel::m}, {0.25, vowel::o}, {0.5, vowel::a}, {0.8, vowel::e}, {1, vowel::i}};
    u.rollRate = 28;
    u.roll = {{0, 0.8}, {0.2, 0.7}, {0.3, 0}};
    u.amp = {{0, 0}, {0.05, 0.6}, {0.3, 0.9}, {0.85, 1}, {1, 0}};
    mix(clip, render(u), 0.02, 1.0);
}

// 04: a kitten's thin, high mew.
void kittenMew(Buffer& clip, double length)
{
    Utterance u = parts::meow(length - 0.08, 0x0404);
    u.f0 = {{0, 900}, {0.25, 1180}, {0.5, 1150}, {0.85, 950}, {1, 820}};
    u.vowels = {{0, vowel::m}, {0.08, vowel::i}, {0.45, vowel::e}, {0.85, vowel::u}, {1, vowel::u}};
    u.tract = 1.5;
    u.brightness = 2200;
    u.breath = 0.09;
    u.vibrato = 0.012;
    u.vibratoRate = 7;
    mix(clip, render(u), 0.03, 1.0);
}

// 05: the rolled, rising "brrrp?" trill of greeting.
void trill(Buffer& clip, double length)
{
    Utterance u = parts::trill(length - 0.07, 0x0505);
    u.f0 = {{0, 380}, {0.5, 470}, {0.8, 640}, {1, 700}};
    mix(clip, render(u), 0.03, 1.0);
}

// 06: startled, at a shake: a spit, a high yelp that breaks, then a hiss as the cat backs off.
void startled(Buffer& clip, double length)
{
    mix(clip, render(parts::spit(0.07, 0x0601)), 0.005, 0.7);
    Utterance u = parts::meow(0.86, 0x0602);
    u.f0 = {{0, 620}, {0.07, 1150}, {0.2, 1260}, {0.45, 1060}, {0.8, 760}, {1, 600}};
    u.amp = {{0, 0}, {0.03, 1}, {0.4, 0.95}, {0.8, 0.6}, {1, 0}};
    u.vowels = {{0, vowel::e}, {0.1, vowel::a}, {0.6, vowel::a}, {0.9, vowel::o}, {1, vowel::u}};
    u.roughness = {{0, 0.35}, {0.3, 0.12}, {1, 0.3}};
    u.jitter = 0.02;
    u.brightness = 4800;
    u.vibratoRate = 9;
    u.vibrato = 0.02;
    mix(clip, render(u), 0.03, 1.0);
    Noise h = parts::hiss(length - 0.8, 0x0603);
    h.amp = {{0, 0}, {0.08, 1}, {0.5, 0.7}, {1, 0}};
    mix(clip, render(h), 0.78, 0.35);
}

// 07: "MRRAOW!": loud, bright and insistent, wanting food now.
void demanding(Buffer& clip, double length)
{
    Utterance u = parts::meow(length - 0.05, 0x0707);
    u.f0 = {{0, 480}, {0.15, 560}, {0.35, 830}, {0.6, 800}, {0.85, 620}, {1, 480}};
    u.vowels = {{0, vowel::m}, {0.15, vowel::e}, {0.35, vowel::a}, {0.7, vowel::a}, {0.9, vowel::o},
                {1, vowel::u}};
    u.rollRate = 30;
    u.roll = {{0, 0.8}, {0.12, 0.6}, {0.18, 0}};
    u.brightness = 5200;
    u.roughness = 0.15;
    u.amp = {{0, 0}, {0.05, 0.7}, {0.3, 1}, {0.8, 1}, {0.95, 0.5}, {1, 0}};
    mix(clip, render(u), 0.02, 1.0);
}

// 08: two short, high chirps, as at a bird on the sill.
void chirps(Buffer& clip)
{
    mix(clip, render(parts::chirp(0.2, 1.0, 0x0801)), 0.02, 0.9);
    mix(clip, render(parts::chirp(0.24, 1.08, 0x0802)), 0.27, 1.0);
}

// 09: the fast "ek-ek-ek" chatter at prey out of reach, teeth clicking.
void chatter(Buffer& clip, double length)
{
    Rng rng(0x0909);
    double t = 0.015;
    int n = 0;
    while (t + 0.08 < length) {
        Utterance u = parts::chirp(rng.uniform(0.06, 0.075), 1.0, rng.next());
        const double f = 950 * std::exp(0.05 * rng.gauss());
        u.f0 = {{0, f}, {0.3, f * 1.1}, {1, f * 0.8}};
        u.vowels = {{0, vowel::e}, {0.4, vowel::a}, {1, vowel::e}};
        u.amp = {{0, 0}, {0.08, 1}, {0.5, 0.6}, {1, 0}};
        mix(clip, render(u), t, 0.8 + 0.2 * rng.uniform());
        mix(clip, render(parts::spit(0.008, rng.next())), t - 0.002, 0.3);
        t += 0.095 * (1 + 0.06 * rng.gauss()) - (++n % 3 == 0 ? 0.0 : 0.005);
    }
}

// 10: a hiss with the spit that starts it.
void hiss(Buffer& clip, double length)
{
    mix(clip, render(parts::spit(0.05, 0x1001)), 0.0, 1.0);
    mix(clip, render(parts::hiss(length - 0.02, 0x1002)), 0.01, 0.8);
}

// 11: the closed-mouth "mrrm" of a cat greeting its person without bothering to open up.
void murmur(Buffer& clip, double length)
{
    Utterance u = parts::trill(length - 0.05, 0x1111);
    u.f0 = {{0, 330}, {0.4, 380}, {0.8, 430}, {1, 390}};
    Vowel hum = vowel::u;
    hum.open = 0.2;
    u.vowels = {{0, vowel::m}, {0.5, hum}, {1, vowel::m}};
    u.rollRate = 24;
    u.roll = {{0, 0.5}, {0.5, 0.3}, {1, 0}};
    u.brightness = 2000;
    u.amp = {{0, 0}, {0.1, 0.8}, {0.6, 1}, {1, 0}};
    mix(clip, render(u), 0.02, 1.0);
}

// 12: a soft, breathy, falling plea.
void plaintive(Buffer& clip, double length)
{
    Utterance u = parts::meow(length - 0.05, 0x1212);
    u.f0 = {{0, 600}, {0.2, 640}, {0.5, 560}, {1, 400}};
    u.breath = {{0, 0.2}, {0.6, 0.25}, {1, 0.4}};
    u.brightness = 1800;
    u.vibrato = 0.015;
    u.vibratoRate = 4.5;
    u.vowels = {{0, vowel::m}, {0.2, vowel::i}, {0.5, vowel::e}, {0.9, vowel::o}, {1, vowel::u}};
    u.amp = {{0, 0}, {0.15, 0.8}, {0.35, 1}, {0.75, 0.7}, {1, 0}};
    mix(clip, render(u), 0.02, 1.0);
}

// 13: a long, wavering, mournful yowl at night.
void yowl(Buffer& clip, double length)
{
    mix(clip, render(parts::yowl(length - 0.08, 330, 1.0, 0x1313)), 0.03, 1.0);
}

// 14: a low, rough growl in swells: subharmonics and noise, the mouth barely open.
void growl(Buffer& clip, double length)
{
    mix(clip, render(parts::growl(length - 0.05, 105, 0x1414)), 0.02, 1.0);
}

// 15: a long, contented purr over three breaths.
void purr(Buffer& clip, double length)
{
    Purr p;
    p.duration = length;
    p.rate = 25;
    p.breathCycle = 2.7;
    p.seed = 0x1515;
    mix(clip, render(p), 0.0, 1.0);
}

// 16: a stand-off: a growl that rises into a yowl and ends in a hiss.
void standoff(Buffer& clip, double length)
{
    Utterance g = parts::growl(1.5, 115, 0x1601);
    g.amp = {{0, 0}, {0.1, 0.7}, {0.5, 0.9}, {0.85, 1}, {1, 0.3}};
    mix(clip, render(g), 0.02, 0.6);
    Utterance y = parts::yowl(2.05, 420, 0.95, 0x1602);
    y.f0 = {{0, 180}, {0.2, 350}, {0.45, 560}, {0.6, 610}, {0.8, 520}, {1, 420}};
    y.roughness = {{0, 0.4}, {0.3, 0.25}, {1, 0.3}};
    y.vibrato = {{0, 0.01}, {0.4, 0.045}, {1, 0.05}};
    y.vibratoRate = 6;
    mix(clip, render(y), 1.3, 1.0);
    mix(clip, render(parts::spit(0.05, 0x1603)), 3.2, 0.5);
    mix(clip, render(parts::hiss(length - 3.24, 0x1604)), 3.21, 0.4);
}

} // namespace

namespace clips {

Buffer call(int number, size_t frames)
{
    Buffer clip(frames, 0.0f);
    const double length = seconds(frames);
    switch (number) {
    case 1: meow(clip); break;
    case 2: shortMeow(clip, length); break;
    case 3: question(clip, length); break;
    case 4: kittenMew(clip, length); break;
    case 5: trill(clip, length); break;
    case 6: startled(clip, length); break;
    case 7: demanding(clip, length); break;
    case 8: chirps(clip); break;
    case 9: chatter(clip, length); break;
    case 10: hiss(clip, length); break;
    case 11: murmur(clip, length); break;
    case 12: plaintive(clip, length); break;
    case 13: yowl(clip, length); break;
    case 14: growl(clip, length); break;
    case 15: purr(clip, length); break;
    case 16: standoff(clip, length); break;
    default: break;
    }
    return clip;
}

} // namespace clips
