#pragma once

#include "Mixer.h"

#include <QString>

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// Receives the microphone's samples, on SDL's capture thread.
class SdlCaptureSink {
public:
    virtual ~SdlCaptureSink() = default;
    virtual void captured(const int16_t* samples, int count) = 0;
    // Another sink took the microphone over; called on the main thread, after the last captured().
    virtual void captureTakenOver() = 0;
};

// The app's audio devices on SDL: the output, opened once at start and kept open for the run, with our
// mixer in its callback; and the default microphone, opened for each recording and let go after it.
// When the output is lost (the audio server went away) it is opened again at the next play or device
// check, with one console line. Everything but the callbacks runs on the main thread.
class SdlAudioDevice {
public:
    static constexpr int sampleRate = Mixer::sampleRate;
    static constexpr int outputChannels = Mixer::outputChannels;

    // Opens the device on the first call: call it on the main thread, once the QGuiApplication exists.
    // Without an audio server it falls back to SDL's "dummy" driver and prints one line saying so.
    static SdlAudioDevice& open();

    bool isMuted() const { return m_muted; }
    bool isOutputOpen() const { return m_output != 0; }

    // Plays `clip` at `gain` (0..1); 0 when nothing can play it (no output, or the mixer's hand-over full).
    Mixer::PlayId play(std::shared_ptr<const AudioClip> clip, float gain);
    bool isPlaying(Mixer::PlayId play);
    void setGain(Mixer::PlayId play, float gain);
    // Opens the output again if it was lost; the session calls it on every device check.
    void checkOutput();

    // Microphones SDL lists (none on the dummy driver).
    int captureDeviceCount() const;
    // Opens the microphone (or takes it over from another sink) and delivers its samples to `sink`.
    bool startCapture(SdlCaptureSink* sink, QString* error);
    // After it returns the sink gets no more samples; the microphone is closed on a thread of its own.
    void stopCapture(SdlCaptureSink* sink);
    // Whether a microphone stream is still open (closing one can take a few milliseconds).
    bool isCaptureOpen() const;

    // The default output's name, empty when there is none.
    QString defaultOutputName() const;

    // Measurements: called on the audio thread with every mixed buffer and every captured one.
    using Observer = void (*)(const int16_t* samples, int count);
    static void setMixObserver(Observer observer);
    static void setCaptureObserver(Observer observer);

    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

private:
    struct Closing;

    SdlAudioDevice();
    bool openOutput(QString* error);
    void closeOutput();
    bool openCapture(QString* error);
    void closeCapture(int waitMs);
    void closeAtExit();
    static void outputCallback(void* mixer, Uint8* stream, int length);
    static void captureCallback(void* device, Uint8* stream, int length);

    bool m_muted = false;
    SDL_AudioDeviceID m_output = 0;
    bool m_outputLost = false;
    bool m_lossReported = false;
    std::unique_ptr<Mixer> m_mixer;
    // Mixers whose device would not close in time; their audio thread may still run, so they are kept.
    std::vector<std::unique_ptr<Mixer>> m_abandoned;

    SDL_AudioDeviceID m_capture = 0;
    SdlCaptureSink* m_captureSink = nullptr;  // read by the capture thread under the device's lock
    std::shared_ptr<Closing> m_captureClosing;

    static std::atomic<Observer> s_mixObserver;
    static std::atomic<Observer> s_captureObserver;
};
