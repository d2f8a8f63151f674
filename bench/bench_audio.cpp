// Audio speed: how soon a play reaches the audio server, and what a metered recording costs.
//
// play_to_first_sample: from play() on a prepared, idle player to the end of the mix of the first output
// buffer that holds the sound (the device's mix observer, on the audio thread); SDL writes that buffer
// to the server right after, with no conversion. The clip is a constant level, so that buffer is the first
// one that is not silent. Each play waits a random 0-7 ms first, so that plays land anywhere in the mixer's
// 5.8 ms cycle.
//
// *_cpu_per_second: user + system CPU time of the whole process per second of wall time (getrusage), idle
// (the output mixing silence), then recording with the meters read 40 times a second, then idle again
// after the recording, which let the microphone go.
//
// Needs an audio server; scripts/run-bench.sh starts the private one of the tests when none is given.
#include "BenchSupport.h"
#include "SdlAudioDevice.h"
#include "SdlAudioPlayer.h"
#include "SdlAudioRecorder.h"

#include <QGuiApplication>
#include <QTemporaryDir>


#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

namespace {
using Clock = bench::SteadyClock;
using bench::cpuSeconds;
using bench::FirstSample;
using bench::nowNs;
using bench::percentile;
using bench::writeLevelClip;

// CPU milliseconds per wall second while `tick` runs every 25 ms for `seconds`.
template <typename Tick>
double cpuPerSecond(double seconds, Tick tick)
{
    const double cpuStart = cpuSeconds();
    const auto start = Clock::now();
    auto next = start;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        next += std::chrono::milliseconds(25);
        std::this_thread::sleep_until(next);
        tick();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return (cpuSeconds() - cpuStart) / wall * 1000.0;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (!bench::hasAudioServer("bench_audio"))
        return 1;
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("level.caf"));
    if (!writeLevelClip(clip, 0.02)) {
        std::fprintf(stderr, "bench_audio: cannot write %s\n", qPrintable(clip));
        return 1;
    }

    SdlAudioPlayerFactory players;
    QString error;
    auto player = players.create(QUrl::fromLocalFile(clip), &error);
    if (!player || !player->prepareToPlay(&error)) {
        std::fprintf(stderr, "bench_audio: %s\n", qPrintable(error));
        return 1;
    }
    // The first seconds after opening the output can stall on an idle sink.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    FirstSample::install();

    const double idleCpu = cpuPerSecond(3.0, [] {});

    std::mt19937 random(7);
    std::uniform_int_distribution<int> phaseUs(0, 7000);
    std::vector<double> delays;
    constexpr int plays = 300;
    for (int i = 0; i < plays + 10; ++i) {
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        while (player->isPlaying() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // The buffer after the last one of the previous play is silent again.
        std::this_thread::sleep_for(std::chrono::milliseconds(8) + std::chrono::microseconds(phaseUs(random)));
        FirstSample::arm();
        const int64_t playedAt = nowNs();
        if (!player->play()) {
            std::fprintf(stderr, "bench_audio: play failed\n");
            return 1;
        }
        const int64_t heardAt = FirstSample::wait(std::chrono::seconds(2));
        if (heardAt == 0) {
            std::fprintf(stderr, "bench_audio: a play never reached the mixer\n");
            return 1;
        }
        if (i >= 10)  // the first plays warm the path up
            delays.push_back(double(heardAt - playedAt) / 1e6);
    }
    FirstSample::uninstall();

    SdlAudioRecorderFactory recorders;
    auto recorder = recorders.create(QUrl::fromLocalFile(dir.filePath(QStringLiteral("myRecording.m4a"))),
                                     {{AudioRecorderSettings::formatID, AudioRecorderSettings::formatAppleLossless},
                                      {AudioRecorderSettings::sampleRate, 44100},
                                      {AudioRecorderSettings::numberOfChannels, 1},
                                      {AudioRecorderSettings::encoderAudioQuality, AudioRecorderSettings::qualityMax}},
                                     &error);
    if (!recorder) {
        std::fprintf(stderr, "bench_audio: %s\n", qPrintable(error));
        return 1;
    }
    recorder->setMeteringEnabled(true);
    if (!recorder->record()) {
        std::fprintf(stderr, "bench_audio: no microphone\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    volatile float level = 0;
    const double recordingCpu = cpuPerSecond(4.0, [&] {
        recorder->updateMeters();
        level = recorder->peakPower(0);
    });
    recorder->stop();
    const double afterRecordingCpu = cpuPerSecond(3.0, [] {});

    std::printf("play_to_first_sample_median: %.2f ms\n", percentile(delays, 0.5));
    std::printf("play_to_first_sample_p99: %.2f ms\n", percentile(delays, 0.99));
    std::printf("play_to_first_sample_max: %.2f ms\n", percentile(delays, 1.0));
    std::printf("idle_cpu_per_second: %.2f ms/s\n", idleCpu);
    std::printf("recording_cpu_per_second: %.2f ms/s\n", recordingCpu);
    std::printf("idle_after_recording_cpu_per_second: %.2f ms/s\n", afterRecordingCpu);
    return 0;
}
