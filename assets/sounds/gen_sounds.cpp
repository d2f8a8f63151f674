// Writes every clip of the sound catalogue into the resource directory given as argument:
// synthesised cat calls and cat voices, the same bytes on every run.
#include "Audio/Constants.h"
#include "Clips.h"

#include <sndfile.h>

#include <QDir>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

bool writeClip(const QString& path, const std::vector<short>& samples)
{
    SF_INFO info{};
    info.samplerate = synth::sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!file) {
        // No handle exists after a failed open, so sf_strerror gets null and reports the error of
        // that last open.
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), sf_strerror(nullptr));
        return false;
    }
    const auto written = sf_write_short(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    // With one channel a sample is a frame, so the count must equal the whole vector.
    if (written != sf_count_t(samples.size())) {
        std::fprintf(stderr, "short write to %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// "cat_call_NN.caf" or "cat_voice_VV_S_NN.caf" to the clip's samples.
synth::Buffer synthesise(const QString& name, size_t frames)
{
    // The prefix is nine characters long, so the number sits at 9 and 10. Any other name is read
    // as a voice clip.
    if (name.startsWith(QLatin1String("cat_call_")))
        return clips::call(name.mid(9, 2).toInt(), frames);
    // Fixed positions: "cat_voice_03_b_07.caf" gives voice 3 at 10, set b at 13 and clip 7 at 15,
    // so both numbers need two digits.
    const int voice = name.mid(10, 2).toInt();
    const char set = name.at(13).toLatin1();
    const int clip = name.mid(15, 2).toInt();
    return clips::voiceClip(voice, set, clip, frames);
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
        // Rounds to the nearest whole frame, so 1.5 s becomes 66150.
        const auto frames = size_t(std::lround(row.length * synth::sampleRate));
        const auto pcm = synth::finish(synthesise(row.fileName, frames));
        // The first clip that fails ends the run with status 1; files already written stay.
        if (!writeClip(dir + QLatin1Char('/') + row.fileName, pcm))
            return 1;
    }
    return 0;
}
