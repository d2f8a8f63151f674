#pragma once

#include <QString>
#include <QUrl>

#include <memory>

// Plays one sound file; many players can sound at the same time.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    virtual QUrl url() const = 0;
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;
    // Readies the file ahead of play(), so that play() does no file or decoding work; false, with a
    // readable `error` naming the file, when it cannot be played.
    virtual bool prepareToPlay(QString* error) = 0;
    virtual bool play() = 0;
    // True until the last sample has been played out.
    virtual bool isPlaying() const = 0;
};

class AudioPlayerFactory {
public:
    virtual ~AudioPlayerFactory() = default;
    // A player for the file at `url`; none, with a readable `error` naming the file, when it cannot be opened.
    virtual std::shared_ptr<AudioPlayer> create(const QUrl& url, QString* error) = 0;
};
