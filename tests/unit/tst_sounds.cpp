// The bundle's synthesised cat sounds: levels, clean edges, variety, the five cats' pitches and a
// generator that writes the same bytes every time.
#include "Audio/Constants.h"

#include <sndfile.h>

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numeric>

namespace {

// In Hz. analyse turns spectrum bins and lags into frequencies with this figure, so its results
// hold for clips stored at this rate.
constexpr double sampleRate = 44100;
// Size of the most negative 16-bit sample. Samples stay in these integer steps, so limits are
// written as shares of it: 0.001 of full scale is about 33 steps.
constexpr double fullScale = 32768;

QString resourceDir() { return QStringLiteral(WHISKERLY_TEST_RESOURCE_DIR); }

// Gives the samples in 16-bit steps, or an empty vector when the file cannot be opened. The buffer
// has one sample per frame, so clips must be mono: sf_readf_short writes frames times channels
// samples.
std::vector<double> readClip(const QString& path)
{
    // libsndfile wants the format field zeroed before a file is opened for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<short> pcm(size_t(info.frames));
    sf_readf_short(file, pcm.data(), info.frames);
    sf_close(file);
    return std::vector<double>(pcm.begin(), pcm.end());
}

// Radix-2 transform in place; the length must be a power of two. The inverse is not divided by n,
// so a caller has to cancel that factor itself, as analyse does by dividing by lag 0.
void fft(std::vector<std::complex<double>>& a, bool inverse)
{
    const size_t n = a.size();
    // Puts the elements in bit-reversed order, which the in-place passes below need. j counts like
    // i but carries from the top bit down: with n = 8, i = 1, 2, 3 gives j = 4, 2, 6.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Each pair is met twice, once from either side; swapping both times would undo the order.
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Joins neighbouring transforms of len / 2 into ones of len, doubling until one covers the
    // whole array.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2 * M_PI / double(len) * (inverse ? 1 : -1);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                // u and v are copies, taken before the two writes below overwrite their sources.
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// What a listener would notice about a clip, from 46 ms frames of its loud part.
struct Features {
    double centroid = 0;        // Hz, mean over loud frames
    double f0 = 0;              // Hz, median over voiced frames; 0 when none
    double voiced = 0;          // share of loud frames with a clear pitch
    double filled = 0;          // share of the clip's frames within 30 dB of its loudest
};

// Works in two passes: the first finds each frame's energy, the second takes centroid and pitch
// from the frames near the loudest. A clip shorter than one frame returns all zeros.
Features analyse(const std::vector<double>& x)
{
    // Frames overlap by half. The transform is twice the frame, and the zero padding keeps the
    // autocorrelation from wrapping round: lags reach 735, well inside the 2048 padded samples.
    constexpr size_t frame = 2048, hop = 1024, size = 4096;
    std::vector<double> energy;
    // A tail too short for a whole frame is left out. Adding to s, not subtracting from the
    // unsigned size, avoids wrapping on short clips.
    for (size_t s = 0; s + frame <= x.size(); s += hop) {
        double e = 0;
        for (size_t i = 0; i < frame; ++i)
            e += x[s + i] * x[s + i];
        energy.push_back(e);
    }
    Features out;
    if (energy.empty())
        return out;
    const double loudest = *std::max_element(energy.begin(), energy.end());
    std::vector<double> window(frame), pitches;
    for (size_t i = 0; i < frame; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(frame));
    double centroidSum = 0;
    int loud = 0, filled = 0;
    // The pitch search covers lags 27 to 735, which is about 1633 Hz down to 60 Hz.
    const auto minLag = size_t(sampleRate / 1600), maxLag = size_t(sampleRate / 60);
    for (size_t f = 0; f < energy.size(); ++f) {
        // The values are energies, so a ratio of 1e-3 is 30 dB.
        if (energy[f] > loudest * 1e-3)
            ++filled;
        // Frames more than 13 dB below the loudest are skipped, so faded ends and quiet tails do
        // not sway centroid or pitch.
        if (energy[f] < loudest * 0.05)
            continue;
        ++loud;
        std::vector<std::complex<double>> spectrum(size, 0.0);
        for (size_t i = 0; i < frame; ++i)
            spectrum[i] = x[f * hop + i] * window[i];
        fft(spectrum, false);
        double num = 0, den = 0;
        // Starts above bin 0 to leave out DC and stops before the mirrored upper half. One bin is
        // about 10.8 Hz.
        for (size_t k = 1; k < size / 2; ++k) {
            const double p = std::norm(spectrum[k]);
            num += p * double(k) * sampleRate / double(size);
            den += p;
        }
        centroidSum += den > 0 ? num / den : 0;
        // Normalised autocorrelation, unbiased for the window's length.
        for (auto& c : spectrum)
            c = std::norm(c);
        // The inverse transform of the power spectrum is the autocorrelation, found without a
        // double loop over samples and lags.
        fft(spectrum, true);
        // One entry beyond maxLag, because the peak test below reads r[lag + 1].
        std::vector<double> r(maxLag + 2);
        // Longer lags overlap fewer samples and would look weaker; at lag 735 the factor 2048 /
        // 1313 raises the value by about 1.56.
        for (size_t lag = 0; lag < r.size(); ++lag)
            r[lag] = spectrum[lag].real() / spectrum[0].real() * double(frame) / double(frame - lag);
        double best = 0;
        for (size_t lag = minLag; lag <= maxLag; ++lag)
            best = std::max(best, r[lag]);
        // No clear repetition: the frame still counts as loud, so it lowers voiced, but it adds no
        // pitch.
        if (best < 0.5)
            continue;
        // The shortest lag that comes close to the best one: the period, not a multiple of it.
        for (size_t lag = minLag; lag <= maxLag; ++lag) {
            // A period of 100 samples also peaks at 200 and 300, and 200 may come out slightly
            // higher; taking 100 gives 441 Hz rather than 220. The neighbour test keeps the slope
            // up to a peak from being taken for the peak.
            if (r[lag] >= 0.85 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
                pitches.push_back(sampleRate / double(lag));
                break;
            }
        }
    }
    out.centroid = loud ? centroidSum / loud : 0;
    out.voiced = loud ? double(pitches.size()) / loud : 0;
    out.filled = double(filled) / double(energy.size());
    if (!pitches.empty()) {
        // Only the middle element has to be in place, so a full sort is not needed. A few octave
        // errors do not move the median.
        std::nth_element(pitches.begin(), pitches.begin() + long(pitches.size() / 2), pitches.end());
        out.f0 = pitches[pitches.size() / 2];
    }
    return out;
}

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper middle
// value: 300, 400, 500, 600 gives 500.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Pads the number to two digits: 3 gives cat_call_03.caf.
QString callName(int n) { return QStringLiteral("cat_call_%1.caf").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

class SoundsTest : public QObject {
    Q_OBJECT

private slots:
    void everyClipIsLevelledAndClean_data()
    {
        QTest::addColumn<QString>("name");
        for (const auto& row : Constants::audioLengthItems())
            QTest::newRow(qPrintable(row.fileName)) << row.fileName;
    }

    // Peak near -1 dBFS and never at full scale, no DC, faded ends, sound over most of the clip.
    void everyClipIsLevelledAndClean()
    {
        QFETCH(QString, name);
        const auto x = readClip(resourceDir() + QLatin1Char('/') + name);
        // Also catches a clip that could not be read, before front(), back() and x[1] are used.
        QVERIFY(x.size() > 1000);
        double peak = 0;
        for (double s : x)
            peak = std::max(peak, std::fabs(s));
        QVERIFY2(peak < 32767, qPrintable(QString::number(peak)));
        const double peakDb = 20 * std::log10(peak / fullScale);
        // In samples the band runs from about 27570 to 30940.
        QVERIFY2(peakDb >= -1.5 && peakDb <= -0.5, qPrintable(QString::number(peakDb)));
        const double mean = std::accumulate(x.begin(), x.end(), 0.0) / double(x.size());
        QVERIFY2(std::fabs(mean) < 0.001 * fullScale, qPrintable(QString::number(mean)));
        QVERIFY(std::fabs(x.front()) < 0.002 * fullScale);
        QVERIFY(std::fabs(x.back()) < 0.002 * fullScale);
        QVERIFY2(std::fabs(x[1]) < 0.01 * fullScale && std::fabs(x[x.size() - 2]) < 0.01 * fullScale,
                 "the fades are missing");
        const double filled = analyse(x).filled;
        QVERIFY2(filled >= 0.75, qPrintable(QStringLiteral("sound fills only %1 of the clip").arg(filled)));
    }

    // Sixteen different sounds: no two calls alike in brightness, pitch and voicing all at once.
    void callsAreSixteenDifferentSounds()
    {
        std::vector<Features> calls;
        // Call n lands at index n - 1, which the fixed indices at the end rely on.
        for (int n = 1; n <= 16; ++n)
        {
            calls.push_back(analyse(readClip(resourceDir() + QLatin1Char('/') + callName(n))));
            qInfo("%s: centroid %.0f Hz, pitch %.0f Hz, voiced %.2f", qPrintable(callName(n)), calls.back().centroid,
                  calls.back().f0, calls.back().voiced);
        }
        for (int i = 0; i < 16; ++i) {
            for (int j = i + 1; j < 16; ++j) {
                const Features &a = calls[size_t(i)], &b = calls[size_t(j)];
                // A log ratio treats both directions alike; 0.08 is about 8 percent. 440 against
                // 480 Hz differs (0.087), 440 against 470 does not (0.066).
                const bool brightness = std::fabs(std::log(a.centroid / b.centroid)) > 0.08;
                // A call with a pitch differs from one without. Past that test either both have
                // one or neither has, so the logarithm never sees a zero.
                const bool pitch = (a.f0 > 0) != (b.f0 > 0)
                    || (a.f0 > 0 && std::fabs(std::log(a.f0 / b.f0)) > 0.08);
                const bool voicing = std::fabs(a.voiced - b.voiced) > 0.25;
                QVERIFY2(brightness || pitch || voicing,
                         qPrintable(QStringLiteral("%1 and %2 sound alike").arg(callName(i + 1), callName(j + 1))));
            }
        }
        // The hiss has no pitch, the kitten's mew is high and the growl is low.
        QVERIFY(calls[9].voiced < 0.2);
        // Index 9 is cat_call_10, index 3 is cat_call_04 and index 13 is cat_call_14.
        QVERIFY(calls[9].centroid > 3000);
        QVERIFY(calls[3].f0 > 800);
        // The lower bound matters, as an f0 of 0 means no pitch was found and would pass the upper
        // one.
        QVERIFY(calls[13].f0 > 0 && calls[13].f0 < 250);
    }

    // Kitten highest, then the young cat, the grown cat, the old tom and the big cat lowest.
    void voicesArePitchedAsTheirCats()
    {
        std::vector<double> pitch;
        for (int voice = 1; voice <= Constants::voiceCount; ++voice) {
            std::vector<double> clips;
            for (char set : {'a', 'b', 'c'}) {
                for (int clip = 1; clip <= Constants::voiceClipCounts[voice - 1]; ++clip) {
                    const auto name = Constants::voiceClipName(voice, set, clip);
                    const auto f = analyse(readClip(resourceDir() + QLatin1Char('/') + name));
                    // Stops an unreadable or unpitched clip here, before its 0 could drag the
                    // median down.
                    QVERIFY2(f.f0 > 0, qPrintable(name));
                    clips.push_back(f.f0);
                }
            }
            pitch.push_back(median(clips));
            qInfo("voice %d: median pitch %.0f Hz (clips %.0f to %.0f Hz)", voice, pitch.back(),
                  *std::min_element(clips.begin(), clips.end()), *std::max_element(clips.begin(), clips.end()));
        }
        QVERIFY2(pitch[0] > 650, "the kitten is not high enough");
        QVERIFY2(pitch[4] < 380, "the big cat is not deep enough");
        // The factor 1.12 is about two semitones: if voice 2 lies at 500 Hz, voice 1 must be above
        // 560 Hz.
        for (size_t v = 1; v < pitch.size(); ++v)
            QVERIFY2(pitch[v - 1] > 1.12 * pitch[v], qPrintable(QStringLiteral("voice %1 against %2").arg(v).arg(v + 1)));
    }

    // Two runs of the generator write the same bytes, and the bundle holds exactly those.
    void generatorIsDeterministic()
    {
        const QString generator = QDir(resourceDir()).absoluteFilePath(QStringLiteral("../../tools/whiskerly_gen_sounds"));
        QVERIFY2(QFileInfo(generator).isExecutable(), qPrintable(generator));
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // The folders are only named here; the generator gets the path as its one argument and has
        // to create it.
        const QString runs[2] = {tmp.filePath(QStringLiteral("one")), tmp.filePath(QStringLiteral("two"))};
        for (const auto& dir : runs) {
            QProcess process;
            process.start(generator, {dir});
            QVERIFY(process.waitForStarted(10000));
            if (!process.waitForFinished(60000)) {
                process.kill();
                process.waitForFinished(5000);
                QFAIL("the generator did not finish");
            }
            // Checked before the exit code, which has no meaning after a crash.
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 0);
        }
        const auto bytes = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        for (const auto& row : Constants::audioLengthItems()) {
            const QByteArray first = bytes(runs[0] + QLatin1Char('/') + row.fileName);
            // bytes gives an empty array for a file it cannot open, so without this check two
            // missing files would compare equal.
            QVERIFY2(!first.isEmpty(), qPrintable(row.fileName));
            QVERIFY2(first == bytes(runs[1] + QLatin1Char('/') + row.fileName), qPrintable(row.fileName));
            QVERIFY2(first == bytes(resourceDir() + QLatin1Char('/') + row.fileName), qPrintable(row.fileName));
        }
    }
};

QTEST_GUILESS_MAIN(SoundsTest)
#include "tst_sounds.moc"
