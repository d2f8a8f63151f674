#include "SdlAudioDevice.h"

#include "Console.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <SDL.h>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcAudioDevice, "whiskerly.audio.device", QtWarningMsg)

namespace {
SdlAudioDevice* g_device = nullptr;

// Small mixing buffers keep the time from play() to the first mixed sample short (5.8 ms per buffer).
constexpr int outputChunkFrames = 256;
// Small capture buffers, so that every metering tick (0.025 s) sees fresh samples.
constexpr int captureFrames = 512;
} // namespace

double SdlSound::seconds() const
{
    return double(samples.size()) / SdlAudioDevice::outputChannels / SdlAudioDevice::sampleRate;
}

SdlAudioDevice& SdlAudioDevice::open()
{
    // Created once and never destroyed: SDL's threads may outlive every other object at exit.
    static SdlAudioDevice* device = new SdlAudioDevice;
    return *device;
}

SdlAudioDevice::SdlAudioDevice()
{
    g_device = this;
    // Otherwise SDL turns SIGINT and SIGTERM into events that nobody reads, and the app no longer quits.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL asks PulseAudio for one mixing buffer of latency (5.8 ms), which underruns (audible gaps) as soon
    // as the machine is a little busy. Four buffers (23 ms) do not, and the server then asks for one buffer
    // at a time, so the mixer still runs every 5.8 ms and a play still reaches the server within one
    // buffer (other sizes make it wait up to two). Capture then comes in 23 ms pieces, still more often
    // than the meters are read (every 25 ms).
    if (!qEnvironmentVariableIsSet("PULSE_LATENCY_MSEC"))
        qputenv("PULSE_LATENCY_MSEC", QByteArrayLiteral("23"));
    QString error;
    bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS) == 0;
    if (!opened)
        error = QString::fromUtf8(SDL_GetError());
    else
        opened = openOutput(&error);
    if (!opened) {
        qCInfo(lcAudioDevice) << "no output device:" << error;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        m_muted = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0 || !openOutput(&error))
            qCWarning(lcAudioDevice) << "even the dummy driver failed:" << SDL_GetError();
        Console::print(QStringLiteral("  >>  no audio output device; sounds are muted"));
    }
    qCInfo(lcAudioDevice) << "audio driver" << SDL_GetCurrentAudioDriver() << "output open" << m_outputOpen;
    if (QCoreApplication::instance())
        qAddPostRoutine([] { g_device->closeAtExit(); });
}

bool SdlAudioDevice::openOutput(QString* error)
{
    if (Mix_OpenAudioDevice(sampleRate, AUDIO_S16SYS, outputChannels, outputChunkFrames, nullptr, 0) != 0) {
        *error = QString::fromUtf8(Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(mixingChannels);
    Mix_ChannelFinished(&SdlAudioDevice::channelFinished);
    m_outputOpen = true;
    return true;
}

void SdlAudioDevice::closeAtExit()
{
    std::lock_guard lock(m_mutex);
    if (m_capture) {
        // Paused, never closed: see the class comment.
        SDL_PauseAudioDevice(m_capture, 1);
        SDL_LockAudioDevice(m_capture);
        m_captureSink = nullptr;
        SDL_UnlockAudioDevice(m_capture);
        m_claimedBy = nullptr;
    }
    if (m_outputOpen) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        m_outputOpen = false;
    }
    for (auto& sound : m_sounds)
        sound.reset();
}

void SdlAudioDevice::channelFinished(int channel)
{
    // On the audio thread (or in Mix_HaltChannel), after the channel's last use of its chunk.
    if (g_device && channel >= 0 && channel < mixingChannels)
        g_device->m_finished[size_t(channel)].fetch_add(1, std::memory_order_release);
}

void SdlAudioDevice::releaseFinishedLocked()
{
    for (size_t channel = 0; channel < m_sounds.size(); ++channel) {
        if (m_sounds[channel] && m_finished[channel].load(std::memory_order_acquire) >= m_started[channel])
            m_sounds[channel].reset();
    }
}

bool SdlAudioDevice::play(const std::shared_ptr<const SdlSound>& sound, float volume, Playback* playback)
{
    *playback = {};
    std::lock_guard lock(m_mutex);
    if (!m_outputOpen || !sound)
        return false;
    if (sound->samples.empty())
        return true;  // nothing to play, and so nothing playing
    releaseFinishedLocked();
    for (size_t channel = 0; channel < m_sounds.size(); ++channel) {
        if (m_sounds[channel])
            continue;
        const int number = int(channel);
        Mix_Volume(number, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
        // The mixer only reads the chunk; it is ours to free once the channel has finished.
        if (Mix_PlayChannel(number, const_cast<Mix_Chunk*>(&sound->chunk), 0) < 0) {
            qCWarning(lcAudioDevice) << "play failed:" << Mix_GetError();
            return false;
        }
        m_sounds[channel] = sound;
        *playback = {number, ++m_started[channel]};
        return true;
    }
    qCWarning(lcAudioDevice) << "no free mixing channel";
    return false;
}

bool SdlAudioDevice::isPlaying(const Playback& playback) const
{
    if (playback.channel < 0)
        return false;
    return m_finished[size_t(playback.channel)].load(std::memory_order_acquire) < playback.serial;
}

void SdlAudioDevice::setVolume(const Playback& playback, float volume)
{
    std::lock_guard lock(m_mutex);
    if (m_outputOpen && isPlaying(playback))
        Mix_Volume(playback.channel, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

int SdlAudioDevice::captureDeviceCount() const
{
    if (m_muted)
        return 0;
    const int count = SDL_GetNumAudioDevices(1);
    // -1: the driver cannot list its devices, but its default may well work.
    return count < 0 ? 1 : count;
}

bool SdlAudioDevice::claimCapture(SdlCaptureSink* sink, QString* error)
{
    if (m_claimedBy && m_claimedBy != sink) {
        SdlCaptureSink* previous = m_claimedBy;
        stopCapture(previous);
        m_claimedBy = nullptr;
        previous->captureTakenOver();
    }
    if (captureDeviceCount() <= 0) {
        *error = QStringLiteral("There is no microphone.");
        return false;
    }
    if (m_capture && SDL_GetAudioDeviceStatus(m_capture) == SDL_AUDIO_STOPPED) {
        // Disconnected: left open (paused) rather than closed, and replaced.
        SDL_PauseAudioDevice(m_capture, 1);
        m_capture = 0;
    }
    if (!m_capture) {
        SDL_AudioSpec wanted{};
        wanted.freq = sampleRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = captureFrames;
        wanted.callback = &SdlAudioDevice::captureCallback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        m_capture = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
        if (!m_capture) {
            *error = QStringLiteral("The microphone could not be opened: %1").arg(QString::fromUtf8(SDL_GetError()));
            return false;
        }
        // Kept running: SDL's paused capture drains the server's queue more slowly than it fills, so a
        // recording would start with stale samples. Without a sink the callback drops what it gets.
        SDL_PauseAudioDevice(m_capture, 0);
    }
    m_claimedBy = sink;
    return true;
}

void SdlAudioDevice::startCapture(SdlCaptureSink* sink)
{
    if (!m_capture || sink != m_claimedBy)
        return;
    SDL_LockAudioDevice(m_capture);
    m_captureSink = sink;
    SDL_UnlockAudioDevice(m_capture);
}

void SdlAudioDevice::stopCapture(SdlCaptureSink* sink)
{
    if (m_claimedBy == sink)
        m_claimedBy = nullptr;
    if (!m_capture || m_captureSink != sink)
        return;
    // The lock waits for a running callback to return; later ones find no sink.
    SDL_LockAudioDevice(m_capture);
    m_captureSink = nullptr;
    SDL_UnlockAudioDevice(m_capture);
}

void SdlAudioDevice::captureCallback(void* device, Uint8* stream, int length)
{
    auto* self = static_cast<SdlAudioDevice*>(device);
    if (self->m_captureSink)
        self->m_captureSink->captured(reinterpret_cast<const int16_t*>(stream), length / int(sizeof(int16_t)));
}

QString SdlAudioDevice::defaultOutputName() const
{
    if (m_muted || !m_outputOpen)
        return {};
    char* name = nullptr;
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0 && name) {
        const QString result = QString::fromUtf8(name);
        SDL_free(name);
        return result;
    }
    if (SDL_GetNumAudioDevices(0) > 0)
        return QString::fromUtf8(SDL_GetAudioDeviceName(0, 0));
    return {};
}
