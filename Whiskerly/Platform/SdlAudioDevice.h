#pragma once

#include <QString>

#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// A decoded sound in the output device's format, ready for the mixer.
struct SdlSound {
    std::vector<int16_t> samples;  // interleaved stereo at the device rate
    Mix_Chunk chunk{};             // points into `samples`; owned here, never given to Mix_FreeChunk
    double seconds() const;
};

// Receives the microphone's samples, on SDL's capture thread.
class SdlCaptureSink {
public:
    virtual ~SdlCaptureSink() = default;
    virtual void captured(const int16_t* samples, int count) = 0;
    // Another sink took the microphone over; called on the main thread, after the last captured().
    virtual void captureTakenOver() = 0;
};

// The app's one audio device: SDL's audio subsystem, the SDL2_mixer output opened once at start and kept
// open for the run, and the default microphone, opened at the first recording and kept open and running
// (closing a capture device whose source delivers nothing blocks for ever); between recordings its samples
// are dropped.
// Everything but the sink callbacks runs on the main thread.
class SdlAudioDevice {
public:
    static constexpr int sampleRate = 44100;
    static constexpr int outputChannels = 2;
    static constexpr int mixingChannels = 32;
    // Up to eight sounds can play at once (six held soundboard cells, a translation clip and the shake
    // sound), each peaking near -1 dBFS: their sum stays below full scale at 1/8 (-18 dB), even when all
    // peaks coincide. The gain is applied once, when a sound is decoded, so that a player's volume keeps
    // the mixer's full 0..128 resolution.
    static constexpr float headroomGain = 1.0f / 8.0f;

    // Opens the device on the first call: call it on the main thread, once the QGuiApplication exists.
    // Without an audio server it falls back to SDL's "dummy" driver and prints one line saying so.
    static SdlAudioDevice& open();

    bool isMuted() const { return m_muted; }
    bool isOutputOpen() const { return m_outputOpen; }

    // A play of a sound on one mixing channel; serial counts the plays of that channel.
    struct Playback {
        int channel = -1;
        uint64_t serial = 0;
    };
    // Plays `sound` on a free channel at `volume` (0..1), keeping it alive until the channel is done with it.
    // False when the output is closed or every channel is busy.
    bool play(const std::shared_ptr<const SdlSound>& sound, float volume, Playback* playback);
    bool isPlaying(const Playback& playback) const;
    void setVolume(const Playback& playback, float volume);

    // Microphones SDL lists (none on the dummy driver).
    int captureDeviceCount() const;
    // Gives the microphone to `sink` (ending another sink's capture) and opens it if needed.
    bool claimCapture(SdlCaptureSink* sink, QString* error);
    // Starts delivering to the sink that claimed the microphone.
    void startCapture(SdlCaptureSink* sink);
    // After it returns the sink gets no more samples.
    void stopCapture(SdlCaptureSink* sink);

    // The default output's name, empty when there is none.
    QString defaultOutputName() const;

    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

private:
    SdlAudioDevice();
    bool openOutput(QString* error);
    void closeAtExit();
    void releaseFinishedLocked();
    static void channelFinished(int channel);
    static void captureCallback(void* device, Uint8* stream, int length);

    bool m_muted = false;
    bool m_outputOpen = false;

    // Sounds that channels are playing, touched on the main thread only; the audio thread only counts
    // the ends of plays, so it never waits for this lock.
    mutable std::mutex m_mutex;
    std::array<std::shared_ptr<const SdlSound>, mixingChannels> m_sounds;
    std::array<uint64_t, mixingChannels> m_started{};
    std::array<std::atomic<uint64_t>, mixingChannels> m_finished{};

    SDL_AudioDeviceID m_capture = 0;
    SdlCaptureSink* m_claimedBy = nullptr;
    SdlCaptureSink* m_captureSink = nullptr;  // read by the capture thread under the device's lock
};
