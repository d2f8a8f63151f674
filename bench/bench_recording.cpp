// Time from a touch going down on the record button to the first captured buffer of the microphone, which
// every recording opens afresh (the last one let it go): the window-system event, the button's touch area,
// the press handler, the engine's new recorder, the writer, the microphone's stream, SDL's first capture
// callback. Each press is held past the 0.5 s hold, released, and the no-speech alert dismissed; the next
// press waits until the microphone has been let go.
//
// Needs an audio server; scripts/run-bench.sh starts the private one of the tests when none is given.
#include "AppHarness.h"
#include "BenchSupport.h"
#include "SdlAudioDevice.h"
#include "SdlAudioPlayer.h"
#include "SdlAudioRecorder.h"
#include "SdlAudioSession.h"

#include "ButtonsView.h"
#include "HomeScreenView.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <random>

namespace {
std::atomic<bool> g_armed{false};
std::atomic<int64_t> g_capturedAt{0};

void captured(const int16_t*, int)
{
    if (g_armed.exchange(false, std::memory_order_acq_rel))
        g_capturedAt.store(bench::nowNs(), std::memory_order_release);
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (!bench::hasAudioServer("bench_recording"))
        return 1;
    QTemporaryDir dir;
    SdlAudioSession session;
    SdlAudioPlayerFactory players;
    SdlAudioRecorderFactory recorders;
    DirectoryBundle bundle(QStringLiteral(WHISKERLY_TEST_RESOURCE_DIR));
    EngineRandomSource random(3);
    const AudioManager::Platform platform{&bundle, &session, &recorders, &players, &random, &MainQueue::main(),
                                          &Clock::current(), [&dir] { return dir.path(); }};
    AppHarness harness(Device::Idiom::Phone, QSizeF(375, 812), platform);
    if (!QTest::qWaitFor([&] { return harness.engine->canRecord(); }, 5000)) {
        std::fprintf(stderr, "bench_recording: no microphone\n");
        return 1;
    }
    const QPoint record = harness.centre(QStringLiteral("recordTouch"));
    SdlAudioDevice::setCaptureObserver(&captured);

    std::mt19937 pause(5);
    std::uniform_int_distribution<int> pauseMs(100, 300);
    constexpr int warmUp = 3;
    constexpr int presses = 40;
    std::vector<double> pressToSample;
    for (int i = 0; i < warmUp + presses; ++i) {
        if (!QTest::qWaitFor([] { return !SdlAudioDevice::open().isCaptureOpen(); }, 3000)) {
            std::fprintf(stderr, "bench_recording: the microphone was not let go\n");
            return 1;
        }
        QTest::qWait(pauseMs(pause));
        g_capturedAt.store(0);
        g_armed.store(true, std::memory_order_release);
        const int64_t pressed = bench::nowNs();
        QTest::touchEvent(harness.window(), harness.touchScreen).press(0, record, harness.window());
        if (!QTest::qWaitFor([] { return g_capturedAt.load(std::memory_order_acquire) != 0; }, 3000)) {
            std::fprintf(stderr, "bench_recording: press %d captured nothing\n", i);
            return 1;
        }
        const int64_t heard = g_capturedAt.load(std::memory_order_acquire);
        QTest::qWait(600);
        QTest::touchEvent(harness.window(), harness.touchScreen).release(0, record, harness.window());
        harness.home->buttons()->dismissNoSpeechAlert();
        harness.settle();
        if (i >= warmUp)
            pressToSample.push_back(double(heard - pressed) / 1e6);
    }
    SdlAudioDevice::setCaptureObserver(nullptr);

    std::printf("record_press_to_first_captured_sample_median: %.2f ms\n", bench::percentile(pressToSample, 0.5));
    std::printf("record_press_to_first_captured_sample_p99: %.2f ms\n", bench::percentile(pressToSample, 0.99));
    std::printf("record_press_to_first_captured_sample_max: %.2f ms\n", bench::percentile(pressToSample, 1.0));
    return 0;
}
