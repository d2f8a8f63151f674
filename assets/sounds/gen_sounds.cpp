// Writes every clip of the sound catalogue into the resource directory given as argument.
#include "Audio/Constants.h"

#include <sndfile.h>

#include <QDir>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {
constexpr int sampleRate = 44100;

bool writeClip(const QString& path, const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), sf_strerror(nullptr));
        return false;
    }
    sf_write_float(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCE_DIR\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    for (const auto& row : Constants::audioLengthItems()) {
        const auto frames = size_t(std::lround(row.length * sampleRate));
        std::vector<float> samples(frames);
        for (size_t i = 0; i < frames; ++i) {
            const double t = double(i) / sampleRate;
            const double fade = std::min({1.0, t / 0.01, (double(frames - i) / sampleRate) / 0.01});
            samples[i] = float(0.8 * fade * std::sin(2 * M_PI * (600 + 300 * t) * t));
        }
        if (!writeClip(dir + QLatin1Char('/') + row.fileName, samples))
            return 1;
    }
    return 0;
}
