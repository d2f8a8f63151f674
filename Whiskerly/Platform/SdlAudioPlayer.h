#pragma once

#include "AudioPlayer.h"
#include "SdlAudioDevice.h"

// A clip player on the shared SDL2_mixer device: libsndfile decodes the file once, into the device's format.
// Used on the main thread. A player dropped while it sounds lets the sound play on to its end.
class SdlAudioPlayer final : public AudioPlayer {
public:
    SdlAudioPlayer(const QUrl& url, const QString& path);

    QUrl url() const override { return m_url; }
    void setVolume(float volume) override;
    float volume() const override { return m_volume; }
    bool prepareToPlay() override;
    bool play() override;
    bool isPlaying() const override;

    // The decoded sound, after prepareToPlay (for measurements).
    std::shared_ptr<const SdlSound> sound() const { return m_sound; }

private:
    QUrl m_url;
    QString m_path;
    float m_volume = 1.0f;
    std::shared_ptr<const SdlSound> m_sound;
    SdlAudioDevice::Playback m_playback;
};

class SdlAudioPlayerFactory final : public AudioPlayerFactory {
public:
    SdlAudioPlayerFactory();  // opens the audio device
    std::shared_ptr<AudioPlayer> create(const QUrl& url, QString* error) override;
};

// Decodes a sound file into the output device's format with the mixer's headroom applied.
std::shared_ptr<SdlSound> sdlDecodeSound(const QString& path, QString* error);
