#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

// Records the default microphone into a file, with metering like the phone's recorder.
class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;

    virtual void setMeteringEnabled(bool enabled) = 0;
    // False when no input could be started.
    virtual bool record() = 0;
    // Ends the recording; the file is complete and readable afterwards.
    virtual void stop() = 0;
    // Takes the peak of the samples that arrived since the last update.
    virtual void updateMeters() = 0;
    // Peak of the last update in dBFS: 0 at full scale, -160 for digital silence.
    virtual float peakPower(int channel) const = 0;
};

// Setting keys of a recorder, with the values the phone's recorder takes.
namespace AudioRecorderSettings {
inline const QString formatID = QStringLiteral("AVFormatIDKey");
inline const QString sampleRate = QStringLiteral("AVSampleRateKey");
inline const QString numberOfChannels = QStringLiteral("AVNumberOfChannelsKey");
inline const QString encoderAudioQuality = QStringLiteral("AVEncoderAudioQualityKey");
inline constexpr int formatAppleLossless = 0x616C6163;  // 'alac'
inline constexpr int qualityMax = 127;
} // namespace AudioRecorderSettings

class AudioRecorderFactory {
public:
    virtual ~AudioRecorderFactory() = default;
    // A recorder for `url` with `settings`; none, with a readable `error`, when it cannot be made.
    virtual std::shared_ptr<AudioRecorder> create(const QUrl& url, const QVariantMap& settings,
                                                  QString* error) = 0;
};
