#pragma once

// Shared by the benchmarks: when a sound reaches the audio server, level clips, percentiles, CPU time.

#include "SdlAudioDevice.h"

#include <sndfile.h>

#include <QString>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <thread>
#include <vector>

namespace bench {

using SteadyClock = std::chrono::steady_clock;

inline int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

// The end of the mix of the first output buffer that is not silent after arm(): the device's mix
// observer, on the audio thread, right after our mixer has filled the buffer that SDL hands to the server
// with no conversion.
class FirstSample {
public:
    static void install() { SdlAudioDevice::setMixObserver(&observe); }
    static void uninstall() { SdlAudioDevice::setMixObserver(nullptr); }
    static void arm()
    {
        s_at.store(0);
        s_armed.store(true, std::memory_order_release);
    }
    // When it was mixed (nowNs), or 0 when nothing sounded within `timeout`.
    static int64_t wait(std::chrono::milliseconds timeout)
    {
        const auto deadline = SteadyClock::now() + timeout;
        int64_t at = 0;
        while ((at = s_at.load(std::memory_order_acquire)) == 0 && SteadyClock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        s_armed.store(false);
        return at;
    }

private:
    static void observe(const int16_t* samples, int count)
    {
        if (!s_armed.load(std::memory_order_acquire))
            return;
        if (std::any_of(samples, samples + count, [](int16_t s) { return s != 0; })) {
            s_at.store(nowNs(), std::memory_order_release);
            s_armed.store(false, std::memory_order_release);
        }
    }
    static inline std::atomic<bool> s_armed{false};
    static inline std::atomic<int64_t> s_at{0};
};

// The audio benchmarks need a real output; false, with a line saying so, on the muted dummy driver.
inline bool hasAudioServer(const char* bench)
{
    const SdlAudioDevice& device = SdlAudioDevice::open();
    if (!device.isMuted() && device.isOutputOpen())
        return true;
    std::fprintf(stderr, "%s: no audio server (start one with scripts/test-audio-server.sh)\n", bench);
    return false;
}

// A clip of a constant level, so that its first buffer is the first one that is not silent.
inline bool writeLevelClip(const QString& path, double seconds)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<short> samples(size_t(seconds * 44100), 16000);
    sf_writef_short(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    return true;
}

inline double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// User and system CPU seconds of the whole process.
inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace bench
