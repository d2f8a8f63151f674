// Building blocks of the cat-sound synthesiser: a seeded random source, contours, a voiced
// source-filter renderer, shaped noise, a purr renderer and the finishing of a clip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace synth {

constexpr int sampleRate = 44100;
constexpr double pi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// Our own generator and distributions: the standard library's distributions differ between
// implementations, and every build must write the same bytes.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();                       // [0, 1)
    double uniform(double lo, double hi);
    double bipolar() { return 2.0 * uniform() - 1.0; }
    double gauss();                         // mean 0, deviation 1
    int below(int n);

private:
    std::uint64_t state_;
};

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b);

// A value over the normalised time of a sound, 0 to 1, through keys joined by a monotone cubic,
// so a contour never overshoots its keys.
class Contour {
public:
    Contour() = default;
    Contour(double constant) : keys_{{0.0, constant}} {}
    Contour(std::initializer_list<std::pair<double, double>> keys) : keys_(keys) {}
    explicit Contour(std::vector<std::pair<double, double>> keys) : keys_(std::move(keys)) {}

    double at(double u) const;
    Contour scaled(double factor) const;
    bool empty() const { return keys_.empty(); }

private:
    std::vector<std::pair<double, double>> keys_;
};

// A vocal-tract shape: four formants with bandwidths (for a grown cat; a voice scales them by its
// tract), how open the mouth is and how much of the sound goes through the nose.
struct Vowel {
    double f[4];
    double b[4];
    double g[4];        // their levels
    double open;
};

namespace vowel {
extern const Vowel m;   // lips closed, nasal hum
extern const Vowel i;   // "ee": low F1, high F2
extern const Vowel e;   // "eh"
extern const Vowel a;   // "ah": the widest opening, F1 high
extern const Vowel o;   // "ow": F1 up, F2 down
extern const Vowel u;   // "oo": rounded, both low
} // namespace vowel

struct VowelKey {
    double at;
    Vowel vowel;
};

// One voiced call: glottal pulses with jitter, shimmer and vibrato through moving formants.
struct Utterance {
    double duration = 1.0;                 // seconds
    Contour f0 = 500.0;                    // Hz
    Contour amp = {{0.0, 0.0}, {0.08, 1.0}, {0.8, 0.9}, {1.0, 0.0}};
    std::vector<VowelKey> vowels;          // the tract's path; empty means "ah" throughout
    Contour brightness = 3000.0;           // source roll-off: harmonics fall by e per this many Hz
    double tract = 1.0;                    // formant scale: small heads have high formants
    double treble = 1.0;                   // level of the formants above the fourth
    double jitter = 0.01;                  // period-to-period pitch deviation
    double shimmer = 0.05;                 // period-to-period amplitude deviation
    double vibratoRate = 5.5;
    Contour vibrato = 0.008;               // relative depth
    double wander = 0.01;                  // slow random pitch drift
    Contour roughness = 0.0;               // alternate-period amplitude: subharmonics
    Contour breath = 0.06;                 // aspiration noise against the pulses
    double rollRate = 0.0;                 // rolled "rrr": a fast amplitude modulation
    Contour roll = 0.0;                    // its depth
    std::uint64_t seed = 1;
};

Buffer render(const Utterance& u);

// A band of shaped noise: hiss, spit, breath.
struct NoiseBand {
    double freq;
    double bandwidth;
    double gain;
};

struct Noise {
    double duration = 1.0;
    Contour amp = {{0.0, 0.0}, {0.05, 1.0}, {0.8, 0.8}, {1.0, 0.0}};
    std::vector<NoiseBand> bands;
    double highpass = 1500.0;              // the unresonated part starts here
    double broad = 0.5;                    // its level against the bands
    double lowpass = 11000.0;              // air and a small mouth take the top off
    double flutter = 0.2;                  // random amplitude flutter
    Contour spread = 1.0;                  // scales every band's frequency over time
    std::uint64_t seed = 1;
};

Buffer render(const Noise& n);

// A purr: the larynx snapping shut about 25 times a second on both breaths, through a closed mouth.
struct Purr {
    double duration = 4.0;
    double rate = 25.0;                    // pulses a second on the outbreath
    double breathCycle = 2.6;              // seconds for one out- and inbreath
    double tract = 1.0;
    std::uint64_t seed = 1;
};

Buffer render(const Purr& p);

// Adds `part`, scaled so that its peak is `gain`, into `clip` from `startSeconds` on, cut at the end.
void mix(Buffer& clip, const Buffer& part, double startSeconds, double gain);

// High-pass, no DC, short fades, peak at -1 dBFS; the result as 16-bit samples.
std::vector<short> finish(Buffer clip);

} // namespace synth
