/*
 * Turns sound files into 16-bit stereo buffers and plays them through the shared SdlAudioDevice.
 * The factory checks that a file opens and hands out a player; the player decodes at its first
 * successful prepareToPlay or play, keeps the result and replays it without touching the file
 * again. A play fills in m_playback, by which later volume changes and isPlaying find that play on
 * the device.
 */
#include "SdlAudioPlayer.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

// The threshold is warning level, so the qCInfo messages below stay hidden until a logging rule
// enables this category.
Q_LOGGING_CATEGORY(lcAudioPlayer, "whiskerly.audio.player", QtWarningMsg)

namespace {

// The URL's last segment stands in when the path itself yields no name, as one ending in a slash
// does.
QString fileName(const QString& path, const QUrl& url = {})
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? url.fileName() : name;
}

QString cannotOpen(const QString& name, const QString& reason = {})
{
    if (reason.isEmpty())
        return QStringLiteral("The file “%1” couldn’t be opened.").arg(name);
    return QStringLiteral("The file “%1” couldn’t be opened because %2.").arg(name, reason);
}

// Why `path` cannot be read, or an empty string when it can.
QString unreadableReason(const QString& path)
{
    // The text returned completes the "because" sentence of cannotOpen, hence no capital or full
    // stop. Existence is tested first, since a missing file also fails isReadable(), and folders
    // before permission, since a readable folder would otherwise pass.
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("there is no such file");
    if (info.isDir())
        return QStringLiteral("it is a folder");
    if (!info.isReadable())
        return QStringLiteral("you don’t have permission to view it");
    return {};
}

// Closes the libsndfile handle on leaving scope; copying is disabled because two owners would
// close it twice. A failed open leaves file null, which callers must test.
struct SndFile {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    explicit SndFile(const QString& path) { file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info); }
    ~SndFile()
    {
        if (file)
            sf_close(file);
    }
    SndFile(const SndFile&) = delete;
    SndFile& operator=(const SndFile&) = delete;
};

// Interleaved float frames at the file's rate and channels -> stereo at the device rate.
bool toDeviceLayout(std::vector<float>& frames, int channels, int rate, QString* error)
{
    // Mono at the device rate needs each value written twice, [a, b] becoming [a, a, b, b], so
    // SDL's converter is skipped.
    if (rate == SdlAudioDevice::sampleRate && channels == 1) {
        std::vector<float> stereo(frames.size() * 2);
        for (size_t i = 0; i < frames.size(); ++i)
            stereo[2 * i] = stereo[2 * i + 1] = frames[i];
        frames.swap(stereo);
        return true;
    }
    if (rate == SdlAudioDevice::sampleRate && channels == SdlAudioDevice::outputChannels)
        return true;
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, Uint8(channels), rate, AUDIO_F32SYS,
                                                 SdlAudioDevice::outputChannels, SdlAudioDevice::sampleRate);
    if (!stream) {
        *error = QString::fromUtf8(SDL_GetError());
        return false;
    }
    // The flush releases the tail that the resampler holds back while waiting for more input;
    // without it the end of the sound could be missing.
    const bool put = SDL_AudioStreamPut(stream, frames.data(), int(frames.size() * sizeof(float))) == 0
                     && SDL_AudioStreamFlush(stream) == 0;
    // SDL counts in bytes: 8000 available bytes make 2000 floats, or 1000 stereo frames. A failed
    // put sets got to -1 and so takes the error branch below.
    std::vector<float> converted(size_t(std::max(0, SDL_AudioStreamAvailable(stream))) / sizeof(float));
    const int got = put ? SDL_AudioStreamGet(stream, converted.data(), int(converted.size() * sizeof(float))) : -1;
    SDL_FreeAudioStream(stream);
    if (got < 0) {
        *error = QString::fromUtf8(SDL_GetError());
        return false;
    }
    converted.resize(size_t(got) / sizeof(float));
    frames.swap(converted);
    return true;
}

} // namespace

std::shared_ptr<SdlSound> sdlDecodeSound(const QString& path, QString* error)
{
    const QString name = fileName(path);
    if (const QString reason = unreadableReason(path); !reason.isEmpty()) {
        *error = cannotOpen(name, reason);
        return nullptr;
    }
    SndFile in(path);
    if (!in.file || in.info.channels < 1 || in.info.samplerate < 1) {
        qCInfo(lcAudioPlayer) << path << sf_strerror(nullptr);
        *error = cannotOpen(name, QStringLiteral("it isn’t in the correct format"));
        return nullptr;
    }
    // The header's frame count sizes the buffer, and the frames really read then trim it: 900 of
    // 1000 stereo frames leave 1800 floats.
    std::vector<float> frames(size_t(in.info.frames) * size_t(in.info.channels));
    const sf_count_t read = sf_readf_float(in.file, frames.data(), in.info.frames);
    frames.resize(size_t(std::max<sf_count_t>(0, read)) * size_t(in.info.channels));
    QString reason;
    if (!toDeviceLayout(frames, in.info.channels, in.info.samplerate, &reason)) {
        qCInfo(lcAudioPlayer) << path << reason;
        *error = cannotOpen(name, QStringLiteral("it isn’t in the correct format"));
        return nullptr;
    }
    auto sound = std::make_shared<SdlSound>();
    sound->samples.resize(frames.size());
    // Full scale 1.0 becomes 4096, so the clamp acts only on input beyond about 8.0 in magnitude,
    // which would not fit int16_t.
    const float scale = 32768.0f * SdlAudioDevice::headroomGain;
    for (size_t i = 0; i < frames.size(); ++i)
        sound->samples[i] = int16_t(std::lrint(std::clamp(frames[i] * scale, -32768.0f, 32767.0f)));
    sound->chunk.allocated = 0;
    // The chunk borrows the vector's memory, so samples must not be resized after this. Its length
    // is in bytes: one second is 44100 * 2 * 2 = 176400.
    sound->chunk.abuf = reinterpret_cast<Uint8*>(sound->samples.data());
    sound->chunk.alen = Uint32(sound->samples.size() * sizeof(int16_t));
    sound->chunk.volume = MIX_MAX_VOLUME;
    return sound;
}

SdlAudioPlayer::SdlAudioPlayer(const QUrl& url, const QString& path) : m_url(url), m_path(path) {}

void SdlAudioPlayer::setVolume(float volume)
{
    // The clamped value is kept as well as applied, so it also governs the next play().
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    SdlAudioDevice::open().setVolume(m_playback, m_volume);
}

bool SdlAudioPlayer::prepareToPlay()
{
    // A failed decode leaves m_sound null, so the next call tries the file again.
    if (m_sound)
        return true;
    QString error;
    m_sound = sdlDecodeSound(m_path, &error);
    if (!m_sound)
        qCInfo(lcAudioPlayer) << error;
    return bool(m_sound);
}

bool SdlAudioPlayer::play()
{
    // While the clip sounds, another play() reports success and lets it run on, neither restarting
    // it nor taking a second channel.
    if (isPlaying())
        return true;
    if (!prepareToPlay())
        return false;
    return SdlAudioDevice::open().play(m_sound, m_volume, &m_playback);
}

bool SdlAudioPlayer::isPlaying() const
{
    return SdlAudioDevice::open().isPlaying(m_playback);
}

SdlAudioPlayerFactory::SdlAudioPlayerFactory()
{
    SdlAudioDevice::open();
}

std::shared_ptr<AudioPlayer> SdlAudioPlayerFactory::create(const QUrl& url, QString* error)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    QString message;
    if (path.isEmpty()) {
        message = cannotOpen(url.fileName());
    } else if (const QString reason = unreadableReason(path); !reason.isEmpty()) {
        message = cannotOpen(fileName(path, url), reason);
    } else {
        // Opened just to check that libsndfile accepts the file; the handle closes at the end of
        // this block, and samples are first decoded in prepareToPlay.
        SndFile in(path);
        if (!in.file)
            message = cannotOpen(fileName(path, url), QStringLiteral("it isn’t in the correct format"));
    }
    if (!message.isEmpty()) {
        // The caller may pass a null error here, whereas sdlDecodeSound needs a valid pointer.
        if (error)
            *error = message;
        return nullptr;
    }
    return std::make_shared<SdlAudioPlayer>(url, path);
}
