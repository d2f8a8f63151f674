#pragma once

#include "AudioPlayer.h"
#include "SdlAudioDevice.h"

#include <QHash>

// A clip player on the shared SDL device's mixer. The clip is decoded when the player is created and
// shared with every other player of its file. Used on the main thread. A player dropped while it sounds
// lets the sound play on to its end.
class SdlAudioPlayer final : public AudioPlayer {
public:
    SdlAudioPlayer(const QUrl& url, std::shared_ptr<const AudioClip> clip);

    QUrl url() const override { return m_url; }
    void setVolume(float volume) override;
    float volume() const override { return m_volume; }
    bool prepareToPlay(QString* error) override;
    bool play() override;
    bool isPlaying() const override;

    const std::shared_ptr<const AudioClip>& clip() const { return m_clip; }

private:
    QUrl m_url;
    float m_volume = 1.0f;
    std::shared_ptr<const AudioClip> m_clip;
    Mixer::PlayId m_play = 0;
};

// Makes players, decoding each file once: a player for a file whose clip another player still holds
// shares that clip.
class SdlAudioPlayerFactory final : public AudioPlayerFactory {
public:
    SdlAudioPlayerFactory();  // opens the audio device
    std::shared_ptr<AudioPlayer> create(const QUrl& url, QString* error) override;
    int decodedCount() const { return m_decoded; }

private:
    QHash<QString, std::weak_ptr<const AudioClip>> m_clips;
    int m_decoded = 0;
};
