// The mixer and its limiter as plain code, on buffers: no device, no thread but where a test makes one.
#include "Mixer.h"
#include "SpscRing.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>

// Counts the allocations of the thread that asks for it, to show that rendering makes none.
namespace {
thread_local bool t_counting = false;
std::atomic<int> g_allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    if (t_counting)
        g_allocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr size_t block = 256;  // the device's buffer

// A clip of 16-bit values, as the bundle's clips are.
std::shared_ptr<const AudioClip> clipOf(const std::vector<int16_t>& values, int channels = 1)
{
    auto clip = std::make_shared<AudioClip>();
    clip->channels = channels;
    for (int16_t v : values)
        clip->samples.push_back(float(v) / 32768.0f);
    return clip;
}

// A tone of `seconds` peaking at `peak` (of full scale), as 16-bit values.
std::vector<int16_t> tone(double hz, double seconds, double peak, double phase = 0)
{
    std::vector<int16_t> values(size_t(seconds * Mixer::sampleRate));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = int16_t(std::lrint(peak * 32767 * std::sin(2 * M_PI * hz * double(i) / Mixer::sampleRate + phase)));
    return values;
}

std::shared_ptr<const AudioClip> constant(float level, size_t frames)
{
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(frames, level);
    return clip;
}

// Renders `frames` in the device's buffers.
std::vector<int16_t> renderS16(Mixer& mixer, size_t frames)
{
    std::vector<int16_t> out(frames * 2);
    for (size_t at = 0; at < frames; at += block)
        mixer.render(out.data() + at * 2, std::min(block, frames - at));
    return out;
}

std::vector<float> renderFloat(Mixer& mixer, size_t frames)
{
    std::vector<float> out(frames * 2);
    for (size_t at = 0; at < frames; at += block)
        mixer.render(out.data() + at * 2, std::min(block, frames - at));
    return out;
}

float largestStep(const std::vector<float>& stereo)
{
    float step = 0;
    for (size_t i = 2; i < stereo.size(); ++i)
        step = std::max(step, std::fabs(stereo[i] - stereo[i - 2]));
    return step;
}

} // namespace

class MixerTest : public QObject {
    Q_OBJECT

private slots:
    // A clip alone leaves the mixer exactly as it is in its file, on both sides.
    void loneClipPassesExactly_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<double>("peak");
        QTest::newRow("mono at -1 dBFS") << 1 << 0.891;
        QTest::newRow("stereo at -1 dBFS") << 2 << 0.891;
        QTest::newRow("mono just below the limiter") << 1 << 0.965;
    }
    void loneClipPassesExactly()
    {
        QFETCH(int, channels);
        QFETCH(double, peak);
        std::vector<int16_t> values = tone(523.0, 0.5, peak);
        if (channels == 2) {
            const std::vector<int16_t> right = tone(659.0, 0.5, peak, 1.0);
            std::vector<int16_t> both;
            for (size_t i = 0; i < values.size(); ++i)
                both.insert(both.end(), {values[i], right[i]});
            values = both;
        }
        Mixer mixer;
        const auto clip = clipOf(values, channels);
        QVERIFY(mixer.play(clip, 1.0f) != 0);
        const std::vector<int16_t> out = renderS16(mixer, clip->frames() + block);
        for (size_t i = 0; i < clip->frames(); ++i) {
            const int16_t left = values[i * size_t(channels)];
            const int16_t right = values[i * size_t(channels) + size_t(channels - 1)];
            if (out[2 * i] != left || out[2 * i + 1] != right)
                QFAIL(qPrintable(QStringLiteral("frame %1: %2 %3, not %4 %5").arg(i).arg(out[2 * i]).arg(out[2 * i + 1]).arg(left).arg(right)));
        }
        for (size_t i = clip->frames() * 2; i < out.size(); ++i)
            QCOMPARE(out[i], int16_t(0));
    }

    // The most the app plays at once: six cells, a translation clip and the shake sound, each at -1 dBFS
    // and starting together, so that their peaks meet.
    void manyClipsNeverReachFullScale()
    {
        Mixer mixer;
        std::vector<std::shared_ptr<const AudioClip>> clips;
        float steps = 0;
        for (int i = 0; i < 8; ++i) {
            clips.push_back(clipOf(tone(220.0 * (1 + i * 0.25), 1.0, 0.891)));
            float own = 0;
            for (size_t k = 1; k < clips.back()->samples.size(); ++k)
                own = std::max(own, std::fabs(clips.back()->samples[k] - clips.back()->samples[k - 1]));
            steps += own;
        }
        for (const auto& clip : clips)
            QVERIFY(mixer.play(clip, 1.0f) != 0);
        const std::vector<float> out = renderFloat(mixer, Mixer::sampleRate);
        float peak = 0;
        for (float s : out)
            peak = std::max(peak, std::fabs(s));
        QVERIFY2(peak <= PeakLimiter::defaultThreshold * 1.0001f, qPrintable(QString::number(peak)));
        QVERIFY2(peak > 0.9f, qPrintable(QString::number(peak)));  // limited, not turned down
        QVERIFY2(largestStep(out) <= steps, qPrintable(QStringLiteral("%1 > %2").arg(largestStep(out)).arg(steps)));
        // The same in 16 bits: never at the clamp.
        Mixer again;
        for (const auto& clip : clips)
            again.play(clip, 1.0f);
        for (int16_t s : renderS16(again, Mixer::sampleRate))
            QVERIFY(s < 32767 && s > -32768);
    }

    // After a loud burst the gain comes back in a smooth curve over tens of milliseconds, and then the
    // signal passes exactly again.
    void limiterReleasesSmoothly()
    {
        PeakLimiter limiter(Mixer::sampleRate);
        std::vector<float> loud(size_t(0.1 * Mixer::sampleRate) * 2);
        for (size_t i = 0; i < loud.size() / 2; ++i)
            loud[2 * i] = loud[2 * i + 1] = float(2.0 * std::sin(2 * M_PI * 440 * double(i) / Mixer::sampleRate));
        limiter.process(loud.data(), loud.size() / 2);
        for (float s : loud)
            QVERIFY(std::fabs(s) <= PeakLimiter::defaultThreshold * 1.0001f);
        QVERIFY(limiter.gain() < 0.6f);

        std::vector<float> gains;
        for (int i = 0; i < Mixer::sampleRate; ++i) {
            float frame[2] = {0.25f, -0.25f};
            limiter.process(frame, 1);
            gains.push_back(frame[0] / 0.25f);
        }
        float largestRise = 0;
        for (size_t i = 1; i < gains.size(); ++i) {
            QVERIFY2(gains[i] >= gains[i - 1], "the gain went down again without a peak");
            largestRise = std::max(largestRise, gains[i] - gains[i - 1]);
        }
        QVERIFY2(largestRise < 1e-3f, qPrintable(QString::number(largestRise)));
        const auto at = [&](double seconds) { return gains[size_t(seconds * Mixer::sampleRate)]; };
        QVERIFY2(at(0.01) < 0.85f, qPrintable(QString::number(at(0.01))));  // not at once
        QVERIFY2(at(0.1) > 0.85f, qPrintable(QString::number(at(0.1))));    // within tens of milliseconds
        QCOMPARE(at(0.99), 1.0f);                                           // exactly, in the end
    }

    // Every voice sounding: a new play takes the oldest one's voice, which fades out instead of
    // stopping dead, and the mixer says so.
    void fullVoicesStealTheOldest()
    {
        Mixer mixer;
        std::vector<Mixer::PlayId> plays;
        for (size_t i = 0; i < Mixer::voiceCount; ++i) {
            plays.push_back(mixer.play(constant(0.01f, 10 * Mixer::sampleRate), 1.0f));
            renderFloat(mixer, block);  // one after the other, so that the first is the oldest
        }
        QCOMPARE(mixer.playingCount(), Mixer::voiceCount);
        const std::vector<float> before = renderFloat(mixer, block);
        QVERIFY(std::fabs(before.back() - 0.64f) < 1e-5f);

        const Mixer::PlayId newest = mixer.play(constant(0.0f, 10 * Mixer::sampleRate), 1.0f);
        QVERIFY(newest != 0);
        const std::vector<float> after = renderFloat(mixer, block);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("all 64 voices were sounding: 1 of the oldest")));
        QVERIFY(!mixer.isPlaying(plays.front()));
        for (size_t i = 1; i < plays.size(); ++i)
            QVERIFY(mixer.isPlaying(plays[i]));
        QVERIFY(mixer.isPlaying(newest));
        // The oldest faded out over Mixer::fadeFrames: no step as large as its level.
        std::vector<float> joined(before.end() - 2, before.end());
        joined.insert(joined.end(), after.begin(), after.end());
        QVERIFY2(largestStep(joined) < 0.001f, qPrintable(QString::number(largestStep(joined))));
        QVERIFY(std::fabs(after.back() - 0.63f) < 1e-5f);
    }

    void playLastsUntilItsLastSampleIsMixed()
    {
        Mixer mixer;
        const Mixer::PlayId play = mixer.play(constant(0.5f, 300), 1.0f);
        QVERIFY(mixer.isPlaying(play));
        const std::vector<float> first = renderFloat(mixer, block);
        QVERIFY(mixer.isPlaying(play));
        const std::vector<float> second = renderFloat(mixer, block);
        QVERIFY(!mixer.isPlaying(play));
        QCOMPARE(second[2 * 43], 0.5f);
        QCOMPARE(second[2 * 44], 0.0f);
        QCOMPARE(first[0], 0.5f);
        QVERIFY(!mixer.isPlaying(0));
    }

    // A volume change glides over one buffer instead of jumping.
    void gainChangeRampsOverABuffer()
    {
        Mixer mixer;
        const Mixer::PlayId play = mixer.play(constant(0.8f, Mixer::sampleRate), 1.0f);
        renderFloat(mixer, block);
        mixer.setGain(play, 0.5f);
        const std::vector<float> ramp = renderFloat(mixer, block);
        QVERIFY(ramp.front() < 0.8f && ramp.front() > 0.79f);
        QVERIFY(std::fabs(ramp.back() - 0.4f) < 1e-5f);
        QVERIFY(largestStep(ramp) < 0.8f * 0.5f / float(block) * 1.01f);
        QCOMPARE(renderFloat(mixer, block).front(), 0.4f);
    }

    // With no audio thread (its device closed), every play ends at once.
    void stopAllEndsEveryPlay()
    {
        Mixer mixer;
        const Mixer::PlayId a = mixer.play(constant(0.5f, Mixer::sampleRate), 1.0f);
        renderFloat(mixer, block);
        const Mixer::PlayId b = mixer.play(constant(0.5f, Mixer::sampleRate), 1.0f);  // not taken yet
        mixer.stopAll();
        QVERIFY(!mixer.isPlaying(a));
        QVERIFY(!mixer.isPlaying(b));
        QCOMPARE(renderFloat(mixer, block).front(), 0.0f);
    }

    // The audio thread's side allocates nothing, whatever it mixes, takes or gives back.
    void renderingAllocatesNothing()
    {
        Mixer mixer;
        std::vector<std::shared_ptr<const AudioClip>> clips;
        for (int i = 0; i < 80; ++i)
            clips.push_back(constant(0.01f, size_t(100 + 37 * i)));
        for (const auto& clip : clips)
            mixer.play(clip, 0.9f);
        std::vector<int16_t> out(block * 2);
        t_counting = true;
        for (int i = 0; i < 40; ++i)
            mixer.render(out.data(), block);
        t_counting = false;
        QCOMPARE(g_allocations.load(), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("voices were sounding")));
        QCOMPARE(mixer.playingCount(), size_t(0));
    }

    // Between two threads the ring hands over every item, in order, without either waiting.
    void ringKeepsOrderAcrossThreads()
    {
        SpscRing<uint32_t> ring(64);
        constexpr uint32_t count = 200000;
        std::thread producer([&] {
            uint32_t next = 0;
            while (next < count) {
                if (ring.push(next))
                    ++next;
            }
        });
        uint32_t expected = 0;
        bool ordered = true;
        while (expected < count) {
            uint32_t value = 0;
            if (ring.pop(value)) {
                ordered = ordered && value == expected;
                ++expected;
            }
        }
        producer.join();
        QVERIFY(ordered);
        uint32_t rest = 0;
        QVERIFY(!ring.pop(rest));
    }
};

QTEST_GUILESS_MAIN(MixerTest)
#include "tst_mixer.moc"
