#pragma once

#include "AlacWriter.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// Writes mono 16-bit samples as Apple Lossless into an MPEG-4 file (".m4a": the "ipod" muxer), through FFmpeg.
// The encoder takes frames of 4,096 samples, and a shorter last one. Built into the writer module.
class FfmpegAlacWriter final : public AlacWriter {
public:
    // Creates (or empties) the file at `path`; none, with a readable `error`, when it cannot be written.
    static std::unique_ptr<FfmpegAlacWriter> create(const QString& path, int sampleRate, QString* error);
    ~FfmpegAlacWriter() override;

    bool write(const int16_t* samples, size_t count) override;
    bool finish() override;
    int64_t samplesWritten() const override { return m_samplesSent; }

    FfmpegAlacWriter(const FfmpegAlacWriter&) = delete;
    FfmpegAlacWriter& operator=(const FfmpegAlacWriter&) = delete;

private:
    FfmpegAlacWriter() = default;
    bool encode(const int16_t* samples, int count);
    bool drainPackets();

    QString m_path;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    std::vector<int16_t> m_pending;
    int64_t m_samplesSent = 0;
    bool m_failed = false;
    bool m_headerWritten = false;
    bool m_finished = false;
};
