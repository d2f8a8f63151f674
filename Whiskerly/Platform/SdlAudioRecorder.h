#pragma once

#include "AudioRecorder.h"
#include "SdlAudioDevice.h"

#include <atomic>

class FfmpegAlacWriter;

// Records the default microphone (SDL2 capture, 44,100 Hz, 16-bit mono) into an Apple Lossless file.
// The capture thread only meters and queues the samples; a worker thread encodes them.
// Used on the main thread; dropping a recorder that records stops it first.
class SdlAudioRecorder final : public AudioRecorder, private SdlCaptureSink {
public:
    explicit SdlAudioRecorder(const QString& path);
    ~SdlAudioRecorder() override;

    void setMeteringEnabled(bool enabled) override { m_metering = enabled; }
    bool record() override;
    void stop() override;
    void updateMeters() override;
    float peakPower(int channel) const override;

    // The level in dBFS of a peak sample magnitude (0..32768): 0 at full scale, -160 for digital silence.
    static float powerOfPeak(int peak);

    class Recording;

private:
    void captured(const int16_t* samples, int count) override;
    void captureTakenOver() override;

    QString m_path;
    bool m_metering = false;
    float m_peakPower = -160.0f;
    // The largest magnitude since the last update; -1 when no samples came.
    std::atomic<int> m_peak{-1};
    std::unique_ptr<Recording> m_recording;
};

class SdlAudioRecorderFactory final : public AudioRecorderFactory {
public:
    SdlAudioRecorderFactory();  // opens the audio device
    std::shared_ptr<AudioRecorder> create(const QUrl& url, const QVariantMap& settings, QString* error) override;
};
