#include "SdlAudioDevice.h"

#include "Console.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <thread>

Q_LOGGING_CATEGORY(lcAudioDevice, "whiskerly.audio.device", QtWarningMsg)

namespace {
SdlAudioDevice* g_device = nullptr;

// Small mixing buffers keep the time from play() to the first mixed sample short (5.8 ms per buffer).
constexpr int outputChunkFrames = 256;
// Small capture buffers, so that every metering tick (0.025 s) sees fresh samples.
constexpr int captureFrames = 512;
// How long the main thread waits for a device to close before it goes on without it.
constexpr int outputCloseWaitMs = 500;
constexpr int captureReopenWaitMs = 200;
constexpr int exitCloseWaitMs = 500;
} // namespace

std::atomic<SdlAudioDevice::Observer> SdlAudioDevice::s_mixObserver{nullptr};
std::atomic<SdlAudioDevice::Observer> SdlAudioDevice::s_captureObserver{nullptr};

// Closes an SDL device on a thread of its own: closing a capture device whose source delivers nothing
// never returns, and the main thread must not wait for that.
struct SdlAudioDevice::Closing {
    std::mutex mutex;
    std::condition_variable done;
    bool closed = false;

    static std::shared_ptr<Closing> start(SDL_AudioDeviceID id)
    {
        auto closing = std::make_shared<Closing>();
        std::thread([closing, id] {
            SDL_CloseAudioDevice(id);
            {
                std::lock_guard lock(closing->mutex);
                closing->closed = true;
            }
            closing->done.notify_all();
        }).detach();
        return closing;
    }
    bool wait(int ms)
    {
        std::unique_lock lock(mutex);
        return done.wait_for(lock, std::chrono::milliseconds(ms), [this] { return closed; });
    }
    bool isClosed()
    {
        std::lock_guard lock(mutex);
        return closed;
    }
};

SdlAudioDevice& SdlAudioDevice::open()
{
    // Created once and never destroyed: SDL's threads may outlive every other object at exit.
    static SdlAudioDevice* device = new SdlAudioDevice;
    return *device;
}

SdlAudioDevice::SdlAudioDevice() : m_mixer(std::make_unique<Mixer>())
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
    qCInfo(lcAudioDevice) << "audio driver" << SDL_GetCurrentAudioDriver() << "output open" << isOutputOpen();
    if (QCoreApplication::instance())
        qAddPostRoutine([] { g_device->closeAtExit(); });
}

bool SdlAudioDevice::openOutput(QString* error)
{
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = outputChannels;
    wanted.samples = outputChunkFrames;
    wanted.callback = &SdlAudioDevice::outputCallback;
    wanted.userdata = m_mixer.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts when the device wants another format.
    m_output = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (!m_output) {
        *error = QString::fromUtf8(SDL_GetError());
        return false;
    }
    SDL_PauseAudioDevice(m_output, 0);
    return true;
}

void SdlAudioDevice::closeOutput()
{
    auto closing = Closing::start(m_output);
    m_output = 0;
    if (closing->wait(outputCloseWaitMs)) {
        m_mixer->stopAll();  // no audio thread renders any more
        return;
    }
    // Its audio thread may yet wake up and render: it keeps its mixer, and the next device gets a new one.
    qCWarning(lcAudioDevice) << "the lost output did not close within" << outputCloseWaitMs << "ms";
    m_abandoned.push_back(std::move(m_mixer));
    m_mixer = std::make_unique<Mixer>();
}

void SdlAudioDevice::checkOutput()
{
    if (m_muted)
        return;
    if (m_output && SDL_GetAudioDeviceStatus(m_output) != SDL_AUDIO_STOPPED)
        return;
    if (m_output) {
        qCInfo(lcAudioDevice) << "the output was lost";
        closeOutput();
        m_outputLost = true;
    }
    if (!m_outputLost)
        return;
    QString error;
    if (openOutput(&error)) {
        Console::print(m_lossReported ? QStringLiteral("  >>  audio output reopened")
                                      : QStringLiteral("  >>  audio output lost; reopened"));
        m_outputLost = false;
        m_lossReported = false;
    } else if (!m_lossReported) {
        Console::print(QStringLiteral("  >>  audio output lost: ") + error);
        m_lossReported = true;
    }
}

void SdlAudioDevice::outputCallback(void* mixer, Uint8* stream, int length)
{
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const int count = length / int(sizeof(int16_t));
    static_cast<Mixer*>(mixer)->render(samples, size_t(count / outputChannels));
    if (const Observer observer = s_mixObserver.load(std::memory_order_acquire))
        observer(samples, count);
}

Mixer::PlayId SdlAudioDevice::play(std::shared_ptr<const AudioClip> clip, float gain)
{
    checkOutput();
    if (!m_output || !clip)
        return 0;
    return m_mixer->play(std::move(clip), gain);
}

bool SdlAudioDevice::isPlaying(Mixer::PlayId play)
{
    return play != 0 && m_mixer->isPlaying(play);
}

void SdlAudioDevice::setGain(Mixer::PlayId play, float gain)
{
    if (play != 0)
        m_mixer->setGain(play, gain);
}

int SdlAudioDevice::captureDeviceCount() const
{
    if (m_muted)
        return 0;
    const int count = SDL_GetNumAudioDevices(1);
    // -1: the driver cannot list its devices, but its default may well work.
    return count < 0 ? 1 : count;
}

bool SdlAudioDevice::openCapture(QString* error)
{
    // The last stream normally closed long ago; a stuck one is left to its thread.
    if (m_captureClosing && !m_captureClosing->wait(captureReopenWaitMs))
        qCWarning(lcAudioDevice) << "the last microphone stream has not closed; opening another";
    m_captureClosing.reset();
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = captureFrames;
    wanted.callback = &SdlAudioDevice::captureCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    m_capture = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);  // opened paused
    if (!m_capture) {
        *error = QStringLiteral("The microphone could not be opened: %1").arg(QString::fromUtf8(SDL_GetError()));
        return false;
    }
    return true;
}

void SdlAudioDevice::closeCapture(int waitMs)
{
    if (!m_capture)
        return;
    m_captureClosing = Closing::start(m_capture);
    m_capture = 0;
    if (waitMs > 0)
        m_captureClosing->wait(waitMs);
}

bool SdlAudioDevice::startCapture(SdlCaptureSink* sink, QString* error)
{
    if (m_capture && m_captureSink == sink)
        return true;
    if (m_capture && m_captureSink) {
        // The microphone stays open for the new sink; the old one's recording ends.
        SdlCaptureSink* previous = m_captureSink;
        SDL_LockAudioDevice(m_capture);
        m_captureSink = nullptr;
        SDL_UnlockAudioDevice(m_capture);
        previous->captureTakenOver();
    }
    if (!m_capture) {
        if (captureDeviceCount() <= 0) {
            *error = QStringLiteral("There is no microphone.");
            return false;
        }
        if (!openCapture(error))
            return false;
    }
    SDL_LockAudioDevice(m_capture);
    m_captureSink = sink;
    SDL_UnlockAudioDevice(m_capture);
    SDL_PauseAudioDevice(m_capture, 0);
    return true;
}

void SdlAudioDevice::stopCapture(SdlCaptureSink* sink)
{
    if (!m_capture || m_captureSink != sink)
        return;
    // The lock waits for a running callback to return; later ones find no sink.
    SDL_LockAudioDevice(m_capture);
    m_captureSink = nullptr;
    SDL_UnlockAudioDevice(m_capture);
    closeCapture(0);
}

bool SdlAudioDevice::isCaptureOpen() const
{
    return m_capture != 0 || (m_captureClosing && !m_captureClosing->isClosed());
}

void SdlAudioDevice::captureCallback(void* device, Uint8* stream, int length)
{
    auto* self = static_cast<SdlAudioDevice*>(device);
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    const int count = length / int(sizeof(int16_t));
    if (const Observer observer = s_captureObserver.load(std::memory_order_acquire))
        observer(samples, count);
    if (self->m_captureSink)
        self->m_captureSink->captured(samples, count);
}

void SdlAudioDevice::setMixObserver(Observer observer)
{
    s_mixObserver.store(observer, std::memory_order_release);
}

void SdlAudioDevice::setCaptureObserver(Observer observer)
{
    s_captureObserver.store(observer, std::memory_order_release);
}

void SdlAudioDevice::closeAtExit()
{
    if (m_capture) {
        SDL_LockAudioDevice(m_capture);
        m_captureSink = nullptr;
        SDL_UnlockAudioDevice(m_capture);
        closeCapture(exitCloseWaitMs);
    }
    if (m_output) {
        auto closing = Closing::start(m_output);
        m_output = 0;
        closing->wait(exitCloseWaitMs);
    }
}

QString SdlAudioDevice::defaultOutputName() const
{
    if (m_muted || !m_output)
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
