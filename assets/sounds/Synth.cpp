/*
 * Turns descriptions of sounds into samples and assembles them into 16-bit clips. The three render
 * overloads each make a separate buffer: voiced calls from a pulse train through parallel
 * formants, noise through band-passes, and purrs from single snaps through fixed resonances.
 * Voiced calls and noise read their contours only once per control step, while the filters run on
 * every sample. Each render seeds its own Rng, so adding, removing or reordering random draws
 * changes the sound for a given seed. mix then scales and places the parts in a clip, and finish
 * runs last, on the whole clip.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

// ---- random numbers ----------------------------------------------------------------------------

std::uint64_t Rng::next()
{
    // splitmix64: tiny, fast and good enough for sound
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 53 bits fill a double's mantissa exactly, so the result is at least 0 and always below
// 1.
double Rng::uniform() { return double(next() >> 11) * 0x1.0p-53; }

double Rng::uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }

// Box-Muller, using one value of the pair. Taking 1 - uniform() gives a range that excludes 0, so
// the logarithm stays finite.
double Rng::gauss()
{
    const double u1 = 1.0 - uniform();
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * pi * u2);
}

// n must be above zero, as it is the divisor; the result runs from 0 to n - 1.
int Rng::below(int n) { return int(next() % std::uint64_t(n)); }

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b)
{
    // a and b are treated differently, so swapping them gives another seed: (1, 2) and (2, 1) do
    // not collide.
    Rng r(a * 0x100000001B3ull ^ (b + 0x632BE59BD9B4E019ull));
    r.next();
    return r.next();
}

// ---- contours ----------------------------------------------------------------------------------

double Contour::at(double u) const
{
    // The curve is defined for any u: without keys it is 0, and outside the keys the nearest end
    // value holds. Keys must be in ascending order of position.
    if (keys_.empty())
        return 0.0;
    const size_t n = keys_.size();
    if (n == 1 || u <= keys_.front().first)
        return keys_.front().second;
    if (u >= keys_.back().first)
        return keys_.back().second;
    // Finds the segment holding u. The search stops at n - 2, so key k + 1 always exists.
    size_t k = 0;
    while (k + 2 < n && u >= keys_[k + 1].first)
        ++k;
    const auto slope = [&](size_t j) {
        const double h = keys_[j + 1].first - keys_[j].first;
        return h > 0 ? (keys_[j + 1].second - keys_[j].second) / h : 0.0;
    };
    // Monotone cubic: a key that is a peak or a valley gets a flat tangent.
    const auto tangent = [&](size_t j) {
        if (j == 0)
            return slope(0);
        if (j == n - 1)
            return slope(n - 2);
        const double d0 = slope(j - 1), d1 = slope(j);
        if (d0 * d1 <= 0)
            return 0.0;
        // Weighted harmonic mean of the two slopes, which leans towards the flatter one and so
        // keeps the curve from overshooting its keys. With equal spacing, slopes 1 and 3 give 1.5
        // and not 2. Both slopes are non-zero here, so the divisions hold.
        const double h0 = keys_[j].first - keys_[j - 1].first, h1 = keys_[j + 1].first - keys_[j].first;
        const double w1 = 2 * h1 + h0, w2 = h1 + 2 * h0;
        return (w1 + w2) / (w1 / d0 + w2 / d1);
    };
    const double x0 = keys_[k].first, x1 = keys_[k + 1].first;
    const double h = x1 - x0;
    if (h <= 0)
        return keys_[k + 1].second;
    const double t = (u - x0) / h;
    const double t2 = t * t, t3 = t2 * t;
    // Cubic Hermite form: t = 0 yields key k and t = 1 the next key. The tangents are per unit of
    // u, hence the factor h.
    return (2 * t3 - 3 * t2 + 1) * keys_[k].second + (t3 - 2 * t2 + t) * h * tangent(k)
        + (-2 * t3 + 3 * t2) * keys_[k + 1].second + (t3 - t2) * h * tangent(k + 1);
}

Contour Contour::scaled(double factor) const
{
    auto keys = keys_;
    for (auto& key : keys)
        key.second *= factor;
    return Contour(std::move(keys));
}

// ---- vowels ------------------------------------------------------------------------------------

namespace vowel {
// Each row holds four formant centres and four bandwidths in Hz, four gains, and the mouth opening
// from 0 (closed) to 1.
const Vowel m{{420, 1250, 2500, 3600}, {160, 300, 400, 500}, {1.0, 0.25, 0.12, 0.08}, 0.0};
const Vowel i{{560, 2650, 3600, 4700}, {110, 170, 260, 360}, {0.7, 1.0, 0.7, 0.45}, 0.75};
const Vowel e{{800, 2150, 3300, 4500}, {120, 180, 270, 370}, {0.9, 0.9, 0.6, 0.4}, 0.85};
const Vowel a{{1150, 1800, 3050, 4300}, {140, 190, 290, 390}, {1.0, 0.85, 0.55, 0.4}, 1.0};
const Vowel o{{900, 1350, 2900, 4100}, {130, 180, 280, 380}, {1.0, 0.6, 0.35, 0.25}, 0.8};
const Vowel u{{520, 1000, 2700, 3900}, {120, 170, 280, 380}, {1.0, 0.35, 0.2, 0.15}, 0.45};
} // namespace vowel

namespace {

double smoothstep(double t) { return t * t * (3 - 2 * t); }

Vowel vowelAt(const std::vector<VowelKey>& keys, double u)
{
    // With no keys at all the call is sung on an open "ah".
    if (keys.empty())
        return vowel::a;
    if (u <= keys.front().at)
        return keys.front().vowel;
    if (u >= keys.back().at)
        return keys.back().vowel;
    size_t k = 0;
    while (k + 2 < keys.size() && u >= keys[k + 1].at)
        ++k;
    const Vowel& p = keys[k].vowel;
    const Vowel& q = keys[k + 1].vowel;
    const double span = keys[k + 1].at - keys[k].at;
    // The eased weight is flat at both keys, so the formants do not change direction abruptly
    // there. Two keys at one position make a jump to the later one.
    const double w = span > 0 ? smoothstep(std::clamp((u - keys[k].at) / span, 0.0, 1.0)) : 1.0;
    Vowel v{};
    for (int j = 0; j < 4; ++j) {
        // Frequencies glide by ratio, as pitch is heard: halfway between 520 and 1150 Hz lies 773,
        // not 835. This needs centres above zero.
        v.f[j] = std::exp((1 - w) * std::log(p.f[j]) + w * std::log(q.f[j]));
        v.b[j] = (1 - w) * p.b[j] + w * q.b[j];
        v.g[j] = (1 - w) * p.g[j] + w * q.g[j];
    }
    v.open = (1 - w) * p.open + w * q.open;
    return v;
}

struct OnePole {
    double k = 1, y = 0;
    // k is the share of the remaining distance to the input covered in each sample. The cutoff is
    // capped below half the sample rate.
    void set(double cutoff) { k = 1 - std::exp(-2 * pi * std::min(cutoff, 0.45 * sampleRate) / sampleRate); }
    double operator()(double x) { return y += k * (x - y); }
};

// Biquad in direct form I, set up as a band-pass (0 dB peak) or a high-pass.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Sets coefficients only and keeps the past samples, so a running filter can be retuned
    // without a restart. freq must be above zero, as it is a divisor.
    void bandpass(double freq, double bandwidth)
    {
        freq = std::min(freq, 0.45 * sampleRate);
        const double w = 2 * pi * freq / sampleRate;
        const double alpha = std::sin(w) * std::max(bandwidth, 1.0) / (2 * freq);
        const double a0 = 1 + alpha;
        b0 = alpha / a0;
        b1 = 0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    void highshelf(double freq, double gainDb)
    {
        const double A = std::pow(10.0, gainDb / 40), w = 2 * pi * freq / sampleRate;
        const double cw = std::cos(w), alpha = std::sin(w) / 2 * std::sqrt(2.0), sq = 2 * std::sqrt(A) * alpha;
        const double a0 = (A + 1) - (A - 1) * cw + sq;
        b0 = A * ((A + 1) + (A - 1) * cw + sq) / a0;
        b1 = -2 * A * ((A - 1) + (A + 1) * cw) / a0;
        b2 = A * ((A + 1) + (A - 1) * cw - sq) / a0;
        a1 = 2 * ((A - 1) - (A + 1) * cw) / a0;
        a2 = ((A + 1) - (A - 1) * cw - sq) / a0;
    }
    // The fixed damping gives a Butterworth response: 3 dB down at freq and no bump above it.
    void highpass(double freq)
    {
        const double w = 2 * pi * freq / sampleRate;
        const double alpha = std::sin(w) / (2 * std::sqrt(0.5));
        const double a0 = 1 + alpha, cw = std::cos(w);
        b0 = (1 + cw) / 2 / a0;
        b1 = -(1 + cw) / a0;
        b2 = b0;
        a1 = -2 * cw / a0;
        a2 = (1 - alpha) / a0;
    }
    double operator()(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other order would lose it.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// At least one sample, even for a duration of zero.
size_t framesFor(double seconds) { return size_t(std::max(1L, std::lround(seconds * sampleRate))); }

constexpr size_t controlStep = 32;   // samples between updates of the slow parameters

} // namespace

// ---- voiced calls ------------------------------------------------------------------------------

Buffer render(const Utterance& u)
{
    // The tract rings on for a moment after the voice stops; cutting it would click.
    const size_t frames = framesFor(u.duration);
    // The buffer is 40 ms longer than the duration asked for; mix drops whatever runs past the end
    // of the clip.
    const size_t total = frames + size_t(0.04 * sampleRate);
    Buffer out(total);
    Rng rng(u.seed);

    int harmonics = 1;

    // Parallel formants, alternating in sign so that neighbours add between their peaks; four
    // move with the vowel, four higher ones stand for the rest of the short tube.
    Biquad formant[8];
    double gain[8] = {};
    static const double highFreq[4] = {5400, 6800, 8400, 10300};
    static const double highBand[4] = {500, 700, 950, 1300};
    static const double highGain[4] = {0.3, 0.22, 0.15, 0.1};
    OnePole lips;
    double radiated = 0;
    // Phases count in cycles, from 0 to 1, and are turned into radians only where a sine or cosine
    // is taken.
    double phase = rng.uniform(), vibPhase = rng.uniform(), rollPhase = 0;
    long period = 0;
    double jitterFactor = 1, shimmerTarget = 1, shimmerNow = 1, drift = 0, driftTarget = 0;
    double f0 = 0, amp = 0, vib = 0, rough = 0, breath = 0, roll = 0, a = 0, aN1 = 0, norm = 1;

    for (size_t i = 0; i < total; ++i) {
        if (i % controlStep == 0) {
            // Reaches 1 at the last voiced sample and stays there through the tail, where amp is
            // zero and only the filters still ring.
            const double t = frames > 1 ? std::min(1.0, double(i) / double(frames - 1)) : 0.0;
            f0 = std::max(20.0, u.f0.at(t));
            amp = i < frames ? std::max(0.0, u.amp.at(t)) : 0.0;
            vib = u.vibrato.at(t);
            rough = std::clamp(u.roughness.at(t), 0.0, 1.0);
            breath = std::max(0.0, u.breath.at(t));
            roll = std::clamp(u.roll.at(t), 0.0, 1.0);
            const Vowel v = vowelAt(u.vowels, t);
            for (int j = 0; j < 4; ++j) {
                formant[j].bandpass(v.f[j] * u.tract, v.b[j] * u.tract);
                gain[j] = (j % 2 ? -1 : 1) * v.g[j];
                formant[4 + j].bandpass(highFreq[j] * u.tract, highBand[j] * u.tract);
                gain[4 + j] = (j % 2 ? -1 : 1) * highGain[j] * u.treble;
            }
            // For a tract of 1, a closed mouth cuts at 600 Hz, a half-open one near 2.7 kHz and a
            // fully open one at 12 kHz.
            lips.set(600 * std::pow(20.0, v.open) * std::sqrt(u.tract));
            // Harmonics up to about 19 kHz: a band-limited pulse train, no aliasing. The top one
            // is so weak by then that changing their number does not click.
            harmonics = std::max(1, int(19000.0 / (f0 * (1 + vib) * (1 + 4 * u.jitter + 0.04 * rough))));
            // Harmonic k has the strength a^k, so the level falls by a factor of e for every
            // `brightness` Hz, whatever the pitch. At f0 800 and brightness 3200, a is about 0.78.
            a = std::exp(-f0 / std::max(200.0, u.brightness.at(t)));
            aN1 = std::pow(a, harmonics + 1);
            // Equal power whatever the pitch and roll-off.
            norm = std::sqrt((1 - a * a) / (a * a * (1 - std::pow(a, 2 * harmonics)) + 1e-12));
            // Slow pitch drift: about one update in ten picks a new target, and drift covers 2% of
            // the distance per update. A wander of 0 keeps it at zero.
            if (rng.uniform() < 0.1)
                driftTarget = u.wander * rng.gauss();
            drift += (driftTarget - drift) * 0.02;
        }

        const double freq = f0 * (1 + vib * std::sin(2 * pi * vibPhase)) * std::exp(drift) * jitterFactor;
        vibPhase += u.vibratoRate / sampleRate;
        phase += freq / sampleRate;
        // A new glottal cycle. Pitch and loudness deviations are drawn once per cycle, and
        // subtracting 1 keeps the fraction already run, so the pitch stays exact.
        if (phase >= 1) {
            phase -= 1;
            ++period;
            // Roughness makes neighbouring cycles differ in length: at 0.7 the frequency factor
            // alternates between 1.028 and 0.972.
            const double alternate = (period & 1) ? 1 + 0.04 * rough : 1 - 0.04 * rough;
            // The clamp bounds rare large draws: a jitter of 0.12 stays within 0.64 to 1.36 of the
            // frequency.
            jitterFactor = alternate * (1 + u.jitter * std::clamp(rng.gauss(), -3.0, 3.0));
            shimmerTarget = std::max(0.2, 1 + u.shimmer * std::clamp(rng.gauss(), -3.0, 3.0));
        }
        // Eases towards the new cycle's level, since a sudden step in gain would click.
        shimmerNow += (shimmerTarget - shimmerNow) * 0.05;

        // Sum of a^k cos(k theta), k = 1..N, in closed form.
        const double theta = 2 * pi * phase;
        const double c1 = std::cos(theta), s1 = std::sin(theta);
        const double cN = std::cos((harmonics + 1) * theta), sN = std::sin((harmonics + 1) * theta);
        // Real part of the geometric series' quotient, made by multiplying with the conjugate of
        // the denominator. The cost is the same for any number of harmonics, and a below 1 keeps
        // the denominator from zero.
        const double numRe = a * c1 - aN1 * cN, numIm = a * s1 - aN1 * sN;
        const double denRe = 1 - a * c1, denIm = -a * s1;
        const double pulse = norm * (numRe * denRe + numIm * denIm) / (denRe * denRe + denIm * denIm);

        // A tone at half the pitch. The sign flips just as the cosine arrives at -1, so it runs on
        // without a jump between cycles.
        const double sub = ((period & 1) ? -1.0 : 1.0) * std::cos(pi * phase);
        const double voiced = pulse * shimmerNow * (1 + rough * sub);
        // The breath noise pulses with the voice, between 0.2 and 1 times its strength, so the two
        // blend into one sound.
        const double aspiration = breath * 1.7 * rng.bipolar() * (0.6 + 0.4 * c1);
        rollPhase += u.rollRate / sampleRate;
        const double rolled = 1 - roll * (0.5 + 0.5 * std::cos(2 * pi * rollPhase));

        // The envelope is applied before the formants, which lets them ring out naturally once it
        // reaches zero.
        double y = (voiced + aspiration) * amp * rolled;
        double z = 0;
        for (int j = 0; j < 8; ++j)
            z += gain[j] * formant[j](y);
        y = lips(z);
        // Radiation from the mouth: a gentle treble lift.
        out[i] = float(y - 0.95 * radiated);
        // Keeps the lip filter's output, not the lifted sample, because the lift is a difference
        // between successive filter outputs.
        radiated = y;
    }
    return out;
}

// ---- noise -------------------------------------------------------------------------------------

Buffer render(const Noise& n)
{
    const size_t frames = framesFor(n.duration);
    Buffer out(frames);
    Rng rng(n.seed);
    std::vector<Biquad> bands(n.bands.size());
    Biquad high;
    high.highpass(n.highpass);
    // Two equal one-pole filters in series fall off twice as steeply as one.
    OnePole low1, low2;
    low1.set(n.lowpass);
    low2.set(n.lowpass);
    double amp = 0, flutter = 0, flutterTarget = 0;
    for (size_t i = 0; i < frames; ++i) {
        if (i % controlStep == 0) {
            const double t = frames > 1 ? double(i) / double(frames - 1) : 0.0;
            amp = std::max(0.0, n.amp.at(t));
            const double spread = n.spread.at(t);
            for (size_t j = 0; j < bands.size(); ++j)
                bands[j].bandpass(n.bands[j].freq * spread, n.bands[j].bandwidth * spread);
            // Random flutter of the level: a new target in about 15% of the updates, approached by
            // a tenth of the distance each time.
            if (rng.uniform() < 0.15)
                flutterTarget = rng.gauss();
            flutter += (flutterTarget - flutter) * 0.1;
        }
        const double x = rng.bipolar();
        double y = n.broad * high(x);
        for (size_t j = 0; j < bands.size(); ++j)
            y += n.bands[j].gain * bands[j](x);
        // The envelope comes after the filters here, so it silences their ringing too and no tail
        // is needed. The floor at 0 stops a deep flutter from inverting the signal.
        out[i] = float(low2(low1(y)) * amp * std::max(0.0, 1 + n.flutter * flutter));
    }
    return out;
}

// ---- purr --------------------------------------------------------------------------------------

Buffer render(const Purr& p)
{
    const size_t frames = framesFor(p.duration);
    Buffer out(frames);
    Rng rng(p.seed);
    // Parallel resonances of the closed mouth and the nose; each snap rings for a few ms only, so
    // the pulses stay apart.
    struct Band {
        double freq, bandwidth, gain;
    };
    static const Band shape[] = {{190, 160, 1.0}, {560, 260, 0.9}, {1250, 420, 0.5}, {2300, 650, 0.25},
                                 {3500, 900, 0.1}};
    Biquad bands[5];
    for (int j = 0; j < 5; ++j)
        bands[j].bandpass(shape[j].freq * p.tract, shape[j].bandwidth * p.tract);

    // At most a fifth of a cycle, so a purr always begins within the out-breath, which lasts 0.56
    // of it.
    const double cycleOffset = rng.uniform(0.0, 0.2);
    double nextPulse = 0, click = 0;
    long pulseSample = -100000;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        // Out-breath (loud, a little slower) then in-breath (softer, faster), a short turn between.
        const double cycle = std::fmod(t / p.breathCycle + cycleOffset, 1.0);
        const bool outBreath = cycle < 0.56;
        // Runs from 0 to 1 within each half. A cycle of 2.7 s has about 1.51 s out and 1.19 s in.
        const double within = outBreath ? cycle / 0.56 : (cycle - 0.56) / 0.44;
        // The square root makes the breath swell quickly and stay full; the 0.08 keeps the turns
        // from falling silent.
        const double swell = 0.08 + 0.92 * std::pow(std::sin(pi * within), 0.5);
        const double level = (outBreath ? 1.0 : 0.6) * swell;
        const double rate = outBreath ? p.rate : p.rate * 1.08;

        if (t >= nextPulse) {
            // At 25 snaps a second the gap is 40 ms, varied by at most 13.5% so that the purr does
            // not sound like a machine.
            nextPulse = t + (1 + 0.045 * std::clamp(rng.gauss(), -3.0, 3.0)) / rate;
            pulseSample = long(i);
            // Fixed until the next snap, so the strength does not change while one dies away.
            click = level * (1 + 0.25 * std::clamp(rng.gauss(), -2.0, 2.0));
        }
        // Each snap: a sharp glottal pulse and a puff of noise dying away over a few milliseconds.
        const double since = double(long(i) - pulseSample) / sampleRate;
        // One full sine cycle of 1.2 ms, whose halves cancel and leave no offset.
        const double snap = since < 0.0012 ? std::sin(2 * pi * since / 0.0012) : 0.0;
        const double puff = rng.bipolar() * std::exp(-since / 0.006);
        const double x = click * (2.0 * snap + 0.8 * puff) + 0.03 * level * rng.bipolar();
        double y = 0;
        for (int j = 0; j < 5; ++j)
            y += shape[j].gain * bands[j](x);
        out[i] = float(y);
    }
    return out;
}

// ---- assembling a clip -------------------------------------------------------------------------

void mix(Buffer& clip, const Buffer& part, double startSeconds, double gain)
{
    // The part is scaled so that its own peak equals gain, whatever level render gave it. A silent
    // part has nothing to scale and is left out.
    float peak = 0;
    for (float s : part)
        peak = std::max(peak, std::fabs(s));
    if (peak <= 0)
        return;
    const double scale = gain / peak;
    const long start = std::lround(startSeconds * sampleRate);
    for (size_t j = 0; j < part.size(); ++j) {
        // Signed, so a part may start before the clip; samples outside the clip are dropped. Parts
        // add up without a limit, as finish sets the final level.
        const long i = start + long(j);
        if (i >= 0 && size_t(i) < clip.size())
            clip[size_t(i)] += float(part[j] * scale);
    }
}

std::vector<short> finish(Buffer clip)
{
    const size_t frames = clip.size();
    Biquad high;
    high.highpass(35);
    for (auto& s : clip)
        s = float(high(s));

    // Raised-cosine fades so that no clip starts or ends with a click.
    const size_t fade = std::min<size_t>(frames / 4, size_t(0.006 * sampleRate));
    std::vector<double> window(frames, 1.0);
    for (size_t j = 0; j < fade; ++j) {
        const double w = 0.5 - 0.5 * std::cos(pi * double(j) / double(fade));
        window[j] = w;
        window[frames - 1 - j] = w;
    }
    double sum = 0, weight = 0;
    for (size_t j = 0; j < frames; ++j) {
        clip[j] = float(clip[j] * window[j]);
        sum += clip[j];
        weight += window[j];
    }
    // No DC: take the mean out under the same window, so the ends stay at zero.
    const double dc = weight > 0 ? sum / weight : 0.0;
    double peak = 0;
    std::vector<double> x(frames);
    for (size_t j = 0; j < frames; ++j) {
        x[j] = clip[j] - dc * window[j];
        peak = std::max(peak, std::fabs(x[j]));
    }
    std::vector<short> pcm(frames, 0);
    // Silence stays silence and avoids a division by zero below.
    if (peak <= 0)
        return pcm;
    // Puts the peak 1 dB below full scale, at about 29204 of 32767, so the rounding cannot
    // overflow a short.
    const double scale = std::pow(10.0, -1.0 / 20.0) * 32767.0 / peak;
    for (size_t j = 0; j < frames; ++j)
        pcm[j] = short(std::lround(x[j] * scale));
    return pcm;
}

} // namespace synth
