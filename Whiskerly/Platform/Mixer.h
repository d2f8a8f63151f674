#pragma once

#include "SpscRing.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// A decoded clip at the output rate, shared by every player of its file; never changed once made.
struct AudioClip {
    std::vector<float> samples;  // interleaved frames of `channels` samples, full scale at ±1
    int channels = 1;            // 1 (sounds on both sides) or 2
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    double seconds() const;
};

// Keeps a stereo signal below its threshold: instant attack, smooth exponential release. While the signal
// stays below the threshold it passes exactly as it is.
class PeakLimiter {
public:
    static constexpr float defaultThreshold = 0.966f;  // -0.3 dBFS
    static constexpr double defaultReleaseSeconds = 0.05;

    explicit PeakLimiter(int sampleRate, float threshold = defaultThreshold,
                         double releaseSeconds = defaultReleaseSeconds);

    void process(float* stereo, size_t frames);
    float gain() const { return 1.0f - m_reduction; }
    float threshold() const { return m_threshold; }
    void reset() { m_reduction = 0.0f; }

private:
    float m_threshold;
    float m_release;  // the gain reduction's factor from one frame to the next
    float m_reduction = 0.0f;
};

// The app's mixer: the playing sounds summed in float, then the limiter. The main thread starts plays and
// changes their gain; the audio thread renders. They meet only through two lock-free rings: commands to
// the audio thread, and the plays that ended back to the main thread, which holds the clip of every play
// until then and so frees clips there. The audio thread takes no lock and allocates nothing.
class Mixer {
public:
    using PlayId = uint64_t;  // never 0
    static constexpr int sampleRate = 44100;
    static constexpr int outputChannels = 2;
    // When every voice sounds, a new play takes the oldest one's, which fades out in a millisecond or so.
    static constexpr size_t voiceCount = 64;
    static constexpr size_t fadeCount = 16;
    static constexpr uint32_t fadeFrames = 64;
    static constexpr size_t maxBlockFrames = 1024;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Main thread. 0 when the hand-over is full: the audio thread has not run for a long while.
    PlayId play(std::shared_ptr<const AudioClip> clip, float gain);
    void setGain(PlayId id, float gain);
    // True until the play's last sample has been mixed.
    bool isPlaying(PlayId id);
    size_t playingCount();
    // Main thread, while no audio thread renders (before the first, or after its device was closed):
    // every play ends at once.
    void stopAll();

    // Audio thread: the next frames, interleaved stereo.
    void render(float* stereo, size_t frames);
    void render(int16_t* stereo, size_t frames);

private:
    struct Command {
        enum class Kind : uint8_t { play, gain } kind = Kind::play;
        PlayId id = 0;
        const AudioClip* clip = nullptr;
        float gain = 1.0f;
    };
    struct Ended {
        PlayId id = 0;
        bool stolen = false;
    };
    struct Voice {
        PlayId id = 0;  // 0: free
        const AudioClip* clip = nullptr;
        size_t position = 0;
        float gain = 1.0f;
        float target = 1.0f;
        uint64_t order = 0;
        uint32_t fadeLeft = 0;
        bool stolen = false;
        bool ended = false;  // mixed to its end, waiting for room to report it
    };

    void collect();
    void renderBlock(float* stereo, size_t frames);
    void takeCommands();
    Voice* stealOldest();
    void mix(Voice& voice, float* stereo, size_t frames, bool fading);
    void report(Voice& voice);

    SpscRing<Command> m_commands;
    SpscRing<Ended> m_ended;
    std::array<Voice, voiceCount> m_voices{};
    std::array<Voice, fadeCount> m_fades{};
    std::vector<float> m_block;
    PeakLimiter m_limiter;
    uint64_t m_order = 0;

    // Main thread only.
    std::unordered_map<PlayId, std::shared_ptr<const AudioClip>> m_playing;
    static std::atomic<PlayId> s_nextId;
};
