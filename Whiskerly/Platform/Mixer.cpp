/*
 * Mixes playing clips into one stereo stream, with the work split between a main thread that
 * starts sounds and an audio thread that renders them. play() and setGain() push commands into one
 * ring; each rendered block takes them, adds up the voices, limits the sum and passes the ids of
 * ended sounds back through a second ring, which collect() empties. Voices hold raw clip pointers,
 * so the shared pointers in m_playing must keep each clip alive until its end has been collected.
 */
#include "Mixer.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcMixer, "whiskerly.audio.mixer", QtWarningMsg)

namespace {
// Room for a few seconds of plays while the audio thread stalls (a server that starts slowly).
constexpr size_t commandCapacity = 1024;
// Every command and every voice can end once before the main thread next looks.
constexpr size_t endedCapacity = 2048;
static_assert(endedCapacity >= commandCapacity + Mixer::voiceCount + Mixer::fadeCount);
// Below this the gain reduction is less than a thousandth of the last bit of a 16-bit sample.
constexpr float negligibleReduction = 1e-7f;
} // namespace

// Starts at 1 because id 0 marks a free voice slot and a play that failed.
std::atomic<Mixer::PlayId> Mixer::s_nextId{1};

double AudioClip::seconds() const
{
    return double(frames()) / Mixer::sampleRate;
}

// m_release is a factor per frame: after releaseSeconds without a new peak, the reduction has
// shrunk to 1/e, about 37% of what it was.
PeakLimiter::PeakLimiter(int sampleRate, float threshold, double releaseSeconds)
    : m_threshold(threshold), m_release(float(std::exp(-1.0 / (releaseSeconds * sampleRate))))
{
}

void PeakLimiter::process(float* stereo, size_t frames)
{
    float reduction = m_reduction;
    for (size_t i = 0; i < frames; ++i) {
        float* frame = stereo + 2 * i;
        const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
        if (reduction == 0.0f && peak <= m_threshold)
            continue;  // the common case: nothing to do, and the samples stay exactly as they are
        // The cut takes full effect on the very frame that exceeds the threshold: with a threshold
        // of 0.8 and a peak of 1.0, reduction becomes 0.2, gain 0.8 and the output peak 0.8. A
        // larger reduction still dying away from an earlier peak is kept.
        if (peak > m_threshold)
            reduction = std::max(reduction, 1.0f - m_threshold / peak);
        // One gain for both channels keeps the stereo balance.
        const float gain = 1.0f - reduction;
        frame[0] *= gain;
        frame[1] *= gain;
        reduction *= m_release;
        if (reduction < negligibleReduction)
            reduction = 0.0f;
    }
    m_reduction = reduction;
}

Mixer::Mixer()
    : m_commands(commandCapacity), m_ended(endedCapacity), m_block(maxBlockFrames * outputChannels),
      m_limiter(sampleRate)
{
}

Mixer::~Mixer() = default;

Mixer::PlayId Mixer::play(std::shared_ptr<const AudioClip> clip, float gain)
{
    collect();
    if (!clip)
        return 0;
    const PlayId id = s_nextId.fetch_add(1, std::memory_order_relaxed);
    // The push comes before the entry in m_playing: if the ring is full, nothing has been recorded
    // that no report would ever remove.
    if (!m_commands.push({Command::Kind::play, id, clip.get(), std::clamp(gain, 0.0f, 1.0f)})) {
        qCWarning(lcMixer) << "a sound could not be played: the audio thread has not taken the last"
                           << m_commands.capacity() << "commands";
        return 0;
    }
    // The audio thread reports the end only through the ring that collect() reads here, after this.
    m_playing.emplace(id, std::move(clip));
    return id;
}

void Mixer::setGain(PlayId id, float gain)
{
    // This also collects, so a sound already known to have ended takes no room in the command
    // ring.
    if (!isPlaying(id))
        return;
    if (!m_commands.push({Command::Kind::gain, id, nullptr, std::clamp(gain, 0.0f, 1.0f)}))
        qCWarning(lcMixer) << "a volume change was lost: the audio thread has not taken the last commands";
}

bool Mixer::isPlaying(PlayId id)
{
    collect();
    return m_playing.count(id) > 0;
}

size_t Mixer::playingCount()
{
    collect();
    return m_playing.size();
}

void Mixer::collect()
{
    Ended ended[64];
    int stolen = 0;
    while (const size_t count = m_ended.pop(ended, std::size(ended))) {
        for (size_t i = 0; i < count; ++i) {
            m_playing.erase(ended[i].id);  // the clip may be freed here, on the main thread
            stolen += ended[i].stolen ? 1 : 0;
        }
    }
    if (stolen > 0)
        qCWarning(lcMixer).nospace() << "all " << voiceCount << " voices were sounding: " << stolen
                                     << " of the oldest sounds faded out early for new ones";
}

// Must not overlap render(): it takes commands from the audio thread's end of the ring and clears
// the voices without a lock. The voices go before m_playing, so none is left pointing at a freed
// clip.
void Mixer::stopAll()
{
    Command command;
    while (m_commands.pop(command)) {
    }
    m_voices.fill({});
    m_fades.fill({});
    m_limiter.reset();
    collect();
    m_playing.clear();
}

void Mixer::render(float* stereo, size_t frames)
{
    while (frames > 0) {
        const size_t block = std::min(frames, maxBlockFrames);
        renderBlock(stereo, block);
        stereo += block * outputChannels;
        frames -= block;
    }
}

void Mixer::render(int16_t* stereo, size_t frames)
{
    while (frames > 0) {
        // m_block has room for maxBlockFrames only, so longer requests are rendered in pieces.
        const size_t block = std::min(frames, maxBlockFrames);
        renderBlock(m_block.data(), block);
        for (size_t i = 0; i < block * outputChannels; ++i) {
            // Exact for a sample that came from 16 bits: s / 32768 * 32768 == s.
            const float scaled = std::clamp(m_block[i] * 32768.0f, -32768.0f, 32767.0f);
            // A mixed sample of 1.0 scales to 32768 and is held at 32767, the largest int16_t.
            stereo[i] = int16_t(std::lrint(scaled));
        }
        stereo += block * outputChannels;
        frames -= block;
    }
}

void Mixer::renderBlock(float* stereo, size_t frames)
{
    const auto retryReports = [this](auto& voices) {
        for (Voice& voice : voices) {
            if (voice.id != 0 && voice.ended)
                report(voice);
        }
    };
    // Retried before new commands are taken, so that a slot freed here can hold a play from this
    // block.
    retryReports(m_voices);
    retryReports(m_fades);
    takeCommands();
    std::fill(stereo, stereo + frames * outputChannels, 0.0f);
    for (Voice& voice : m_voices) {
        if (voice.id != 0 && !voice.ended)
            mix(voice, stereo, frames, false);
    }
    for (Voice& fade : m_fades) {
        if (fade.id != 0 && !fade.ended)
            mix(fade, stereo, frames, true);
    }
    m_limiter.process(stereo, frames);
}

void Mixer::takeCommands()
{
    // A command is dropped only once it is carried out, so a play that finds no slot stays first
    // in line and holds back those behind it, which keeps their order.
    while (const Command* command = m_commands.peek()) {
        if (command->kind == Command::Kind::gain) {
            // Only m_voices is searched: a sound already moved to m_fades ignores volume changes
            // and goes on to silence.
            for (Voice& voice : m_voices) {
                if (voice.id == command->id)
                    voice.target = command->gain;
            }
            m_commands.drop();
            continue;
        }
        auto free = std::find_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.id == 0; });
        Voice* slot = free != m_voices.end() ? &*free : stealOldest();
        if (!slot)
            return;  // every voice is still reporting its end: the play waits for the next block
        *slot = Voice{command->id, command->clip, 0, command->gain, command->gain, ++m_order};
        m_commands.drop();
    }
}

// Makes room for a new play by moving the oldest sounding voice to m_fades, where it dies away
// while the new sound starts at once in its slot. Returns null when no slot could be emptied.
Mixer::Voice* Mixer::stealOldest()
{
    Voice* oldest = nullptr;
    for (Voice& voice : m_voices) {
        if (voice.id != 0 && !voice.ended && (!oldest || voice.order < oldest->order))
            oldest = &voice;
    }
    if (!oldest)
        return nullptr;
    // Set before the copy below, so that the fade's own report carries it too.
    oldest->stolen = true;
    auto fade = std::find_if(m_fades.begin(), m_fades.end(), [](const Voice& v) { return v.id == 0; });
    if (fade != m_fades.end()) {
        *fade = *oldest;
        fade->fadeLeft = fadeFrames;
        *oldest = {};
        return oldest;
    }
    // No fade free: it stops at once.
    oldest->ended = true;
    report(*oldest);
    // The id is still set if the ring had no room for the report; the slot then stays taken until
    // a retry succeeds.
    return oldest->id == 0 ? oldest : nullptr;
}

// Adds one voice to the block and moves it on. It needs frames above zero, a clip of one or two
// channels and, for a fade, a fadeLeft above zero, since the step divides by it.
void Mixer::mix(Voice& voice, float* stereo, size_t frames, bool fading)
{
    const AudioClip& clip = *voice.clip;
    const size_t total = clip.frames();
    // With a clip of 1000 frames, position 900 and a block of 256, count is 100. The inner min
    // keeps the unsigned subtraction from wrapping.
    size_t count = std::min(frames, total - std::min(total, voice.position));
    if (fading)
        count = std::min<size_t>(count, voice.fadeLeft);
    const float* from = clip.samples.data() + voice.position * size_t(clip.channels);
    float gain = voice.gain;
    // A volume change ramps over the block; a fade goes to silence over what is left of it.
    const float step = fading ? -gain / float(voice.fadeLeft)
                              : (voice.target - gain) / float(frames);
    if (step == 0.0f) {
        if (clip.channels == 1) {
            for (size_t i = 0; i < count; ++i) {
                const float s = from[i] * gain;
                stereo[2 * i] += s;
                stereo[2 * i + 1] += s;
            }
        } else {
            for (size_t i = 0; i < count * 2; ++i)
                stereo[i] += from[i] * gain;
        }
    } else {
        for (size_t i = 0; i < count; ++i) {
            gain += step;
            const float left = from[i * size_t(clip.channels)];
            const float right = clip.channels == 1 ? left : from[i * 2 + 1];
            stereo[2 * i] += left * gain;
            stereo[2 * i + 1] += right * gain;
        }
    }
    voice.position += count;
    if (fading) {
        // The next block works out its step from these two, and the slope stays the same: from
        // gain 0.8 with 100 frames left, step is -0.008; after 40 frames the gain is 0.48 with 60
        // left, again -0.008.
        voice.gain = gain;
        voice.fadeLeft -= uint32_t(count);
    } else {
        // Set exactly, so that rounding in the ramp is not carried into later blocks.
        voice.gain = voice.target;
    }
    // A clip can run out before its fade does; whichever comes first ends the voice.
    if (voice.position >= total || (fading && voice.fadeLeft == 0)) {
        voice.ended = true;
        report(voice);
    }
}

// Clears the voice only once its end is in the ring. Otherwise it keeps its id and ended flag, is
// no longer mixed, and renderBlock() tries again.
void Mixer::report(Voice& voice)
{
    if (m_ended.push({voice.id, voice.stolen}))
        voice = {};
}
