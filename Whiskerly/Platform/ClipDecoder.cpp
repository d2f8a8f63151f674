/*
 * Turns the bytes of a sound file into float samples at the mixer's rate. decodeClipFile() limits
 * and reads the file, then decodeClip() checks a CAF file's chunks and opens the bytes in
 * libsndfile through the memory callbacks. decodeOpened() reads the samples in steps under a frame
 * limit and clamps them, and toMixerLayout() converts rate and channels last. A stage that refuses
 * the clip writes `reason`, and the null result is passed up.
 */
#include "ClipDecoder.h"

#include <QFile>
#include <QtEndian>

#include <SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double maxSeconds = 60.0;
constexpr int maxChannels = 8;
constexpr int minRate = 4000;
constexpr int maxRate = 384000;
// Samples of the file, all channels counted: 32 MB of floats at the most.
constexpr sf_count_t maxSamples = sf_count_t(8) << 20;
// With 8 channels a step is 16384 * 8 floats, or 512 KB.
constexpr sf_count_t stepFrames = 16384;
// The largest file read: a minute of stereo at 192 kHz in 32 bits, and some.
constexpr qint64 maxFileBytes = qint64(100) << 20;

struct Closer {
    SNDFILE* file;
    ~Closer()
    {
        if (file)
            sf_close(file);
    }
};

// Interleaved float frames at the file's rate -> the mixer's rate, mono or stereo.
bool toMixerLayout(std::vector<float>& samples, int channels, int rate, int* outChannels, QString* reason)
{
    *outChannels = channels == 1 ? 1 : 2;
    if (rate == Mixer::sampleRate && channels <= 2)
        return true;
    const size_t frames = samples.size() / size_t(channels);
    // A clip at half the mixer's rate gets twice its frames. Counted before the silence is added,
    // so that the final cut removes what the silence produced.
    const size_t outFrames = size_t(std::llround(double(frames) * Mixer::sampleRate / rate));
    // The resampler holds back its last few milliseconds even when flushed: silence behind the clip
    // pushes them out, and the result is cut to the clip's own length.
    samples.resize(samples.size() + size_t(rate / 10) * size_t(channels), 0.0f);
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, Uint8(channels), rate, AUDIO_F32SYS, Uint8(*outChannels), Mixer::sampleRate);
    if (!stream) {
        *reason = QStringLiteral("cannot convert %1 channels at %2 Hz: %3").arg(channels).arg(rate).arg(QString::fromUtf8(SDL_GetError()));
        return false;
    }
    const bool put = SDL_AudioStreamPut(stream, samples.data(), int(samples.size() * sizeof(float))) == 0
                     && SDL_AudioStreamFlush(stream) == 0;
    // Sized from what the stream reports after the flush. When the put or flush failed, nothing is
    // fetched and -1 leads to the error path.
    std::vector<float> converted(size_t(std::max(0, SDL_AudioStreamAvailable(stream))) / sizeof(float));
    const int got = put ? SDL_AudioStreamGet(stream, converted.data(), int(converted.size() * sizeof(float))) : -1;
    SDL_FreeAudioStream(stream);
    if (got < 0) {
        *reason = QStringLiteral("the conversion failed: %1").arg(QString::fromUtf8(SDL_GetError()));
        return false;
    }
    converted.resize(std::min(size_t(got) / sizeof(float), outFrames * size_t(*outChannels)));
    samples.swap(converted);
    return true;
}

// A CAF file's chunks against its length: each chunk before the samples lies within the file, and so do
// the samples as their chunk gives them (libsndfile would cut a short file quietly, or refuse one whose
// length is left open).
bool checkCafChunks(const QByteArray& bytes, QString* reason)
{
    constexpr int maxChunks = 256;
    qint64 at = 8;  // after "caff", the version and the flags
    // A chunk header is 4 bytes of type and 8 of big-endian size, so 12 bytes must remain before
    // it is read.
    for (int chunk = 0; chunk < maxChunks && at + 12 <= bytes.size(); ++chunk) {
        const char* header = bytes.constData() + at;
        const qint64 size = qFromBigEndian<qint64>(header + 4);
        const qint64 room = bytes.size() - (at + 12);
        if (std::memcmp(header, "data", 4) == 0) {
            // A CAF file may leave the length of its samples open by giving -1; such a file is
            // refused here.
            if (size < 0)
                *reason = QStringLiteral("its samples' length is not given");
            else if (size > room)
                *reason = QStringLiteral("its samples take %1 bytes, the file holds %2").arg(size).arg(room);
            return size >= 0 && size <= room;
        }
        // Checking the size before adding it keeps `at` within the file. A 32-byte chunk at 8
        // moves it to 8 + 12 + 32 = 52.
        if (size < 0 || size > room) {
            *reason = QStringLiteral("a chunk of %1 bytes lies past the end of the file").arg(size);
            return false;
        }
        at += 12 + size;
    }
    *reason = QStringLiteral("it has no samples");
    return false;
}

std::shared_ptr<const AudioClip> decodeOpened(SNDFILE* file, const SF_INFO& info, QString* reason)
{
    if (info.channels < 1 || info.channels > maxChannels) {
        *reason = QStringLiteral("it has %1 channels").arg(info.channels);
        return nullptr;
    }
    if (info.samplerate < minRate || info.samplerate > maxRate) {
        *reason = QStringLiteral("its rate is %1 Hz").arg(info.samplerate);
        return nullptr;
    }
    // The tighter of two limits: mono at 44100 Hz may have 60 * 44100 = 2646000 frames, while
    // stereo at 192000 Hz stops at 8388608 / 2 = 4194304, about 22 seconds.
    const sf_count_t maxFrames =
        std::min(sf_count_t(maxSeconds * info.samplerate), maxSamples / info.channels);
    // With the count unknown, the limit inside the read loop is what bounds the clip, and the
    // comparison after the loop is skipped.
    const bool frameCountKnown = info.frames >= 0 && info.frames != SF_COUNT_MAX;
    if (frameCountKnown && info.frames > maxFrames) {
        *reason = QStringLiteral("its header gives %1 frames, more than a clip may hold").arg(info.frames);
        return nullptr;
    }

    const size_t channels = size_t(info.channels);
    std::vector<float> step(size_t(stepFrames) * channels);
    std::vector<float> samples;
    sf_count_t frames = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(file, step.data(), stepFrames);
        if (got <= 0)
            break;
        // Tested before the append, so `samples` stays within maxFrames whatever the header said.
        if (frames + got > maxFrames) {
            *reason = QStringLiteral("it holds more than %1 frames").arg(maxFrames);
            return nullptr;
        }
        samples.insert(samples.end(), step.begin(), step.begin() + got * sf_count_t(channels));
        frames += got;
    }
    // The loop ends on 0 frames both at the end of the data and on a read error; sf_error tells
    // the two apart.
    if (sf_error(file) != SF_ERR_NO_ERROR) {
        *reason = QString::fromUtf8(sf_strerror(file));
        return nullptr;
    }
    if (frameCountKnown && frames != info.frames) {
        *reason = QStringLiteral("its header gives %1 frames, the file holds %2").arg(info.frames).arg(frames);
        return nullptr;
    }
    // Full scale at most, and no value that the mixer could not add up.
    for (float& s : samples)
        s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;

    auto clip = std::make_shared<AudioClip>();
    if (!toMixerLayout(samples, info.channels, info.samplerate, &clip->channels, reason))
        return nullptr;
    clip->samples = std::move(samples);
    return clip;
}

// libsndfile reading from memory.
struct Memory {
    // Borrowed: the bytes must outlive the open file.
    const QByteArray* bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* user)
{
    return static_cast<Memory*>(user)->bytes->size();
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user)
{
    auto* m = static_cast<Memory*>(user);
    const sf_count_t size = m->bytes->size();
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = m->position;
    else if (whence == SEEK_END)
        base = size;
    // Compares against the room on either side instead of adding first. In 100 bytes at position
    // 90, SEEK_CUR with 20 fails because only 10 remain, and the position stays; with 10 it lands
    // on 100, the end, which is allowed.
    if ((offset < 0 && -offset > base) || (offset > 0 && offset > size - base))
        return -1;
    m->position = base + offset;
    return m->position;
}

sf_count_t memoryRead(void* to, sf_count_t count, void* user)
{
    auto* m = static_cast<Memory*>(user);
    // Gives what is left when less than `count` remains: at position 90 of 100 bytes, a request
    // for 16 yields 10, and the next one 0. A negative count reads nothing.
    const sf_count_t take = std::clamp<sf_count_t>(m->bytes->size() - m->position, 0, std::max<sf_count_t>(count, 0));
    std::memcpy(to, m->bytes->constData() + m->position, size_t(take));
    m->position += take;
    return take;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t memoryTell(void* user)
{
    return static_cast<Memory*>(user)->position;
}

} // namespace

std::shared_ptr<const AudioClip> decodeClip(const QByteArray& bytes, QString* reason)
{
    if (bytes.startsWith("caff") && !checkCafChunks(bytes, reason))
        return nullptr;
    SF_VIRTUAL_IO io{&memoryLength, &memorySeek, &memoryRead, &memoryWrite, &memoryTell};
    // Declared before `in`, so it is destroyed after it: the callbacks still have their state
    // while sf_close runs.
    Memory memory{&bytes};
    SF_INFO info{};
    Closer in{sf_open_virtual(&io, SFM_READ, &info, &memory)};
    // There is no handle to ask after a failed open, so the null argument fetches the error
    // libsndfile kept from it.
    if (!in.file) {
        *reason = QString::fromUtf8(sf_strerror(nullptr));
        return nullptr;
    }
    return decodeOpened(in.file, info, reason);
}

std::shared_ptr<const AudioClip> decodeClipFile(const QString& path, QString* reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return nullptr;
    }
    // Checked before readAll(), so that an oversized file is refused without being brought into
    // memory.
    if (file.size() > maxFileBytes) {
        *reason = QStringLiteral("it has %1 bytes, more than a clip may").arg(file.size());
        return nullptr;
    }
    return decodeClip(file.readAll(), reason);
}
