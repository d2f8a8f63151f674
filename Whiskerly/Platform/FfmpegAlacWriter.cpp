/*
 * Encodes mono 16-bit samples to Apple Lossless and muxes them into a file through FFmpeg.
 * create() opens the encoder, the stream and the file and writes the header; write() gathers
 * samples into whole frames for encode(), and drainPackets() moves the finished packets into the
 * file. finish() sends the short last frame, flushes the encoder and writes the trailer. m_failed
 * stays set after the first error, which stops further encoding.
 */
#include "FfmpegAlacWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcAlacWriter, "whiskerly.audio.alac", QtWarningMsg)

namespace {
QString averror(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}
} // namespace

std::unique_ptr<FfmpegAlacWriter> FfmpegAlacWriter::create(const QString& path, int sampleRate, QString* error)
{
    // Each early return destroys this half-built writer, so the destructor has to cope with
    // members that are still null.
    std::unique_ptr<FfmpegAlacWriter> writer(new FfmpegAlacWriter);
    writer->m_path = path;
    const QByteArray file = QFile::encodeName(path);
    const QString name = QFileInfo(path).fileName();
    auto fail = [&](const QString& why) {
        *error = QStringLiteral("The file “%1” couldn’t be saved: %2.").arg(name, why);
        return nullptr;
    };

    // The container follows the file's extension, like the phone's recorder; ".m4a" gives "ipod".
    const AVOutputFormat* container = av_guess_format(nullptr, file.constData(), nullptr);
    // Any result but 1 means the container is not known to hold Apple Lossless, so ipod is used
    // whatever the extension.
    if (!container || avformat_query_codec(container, AV_CODEC_ID_ALAC, FF_COMPLIANCE_NORMAL) != 1)
        container = av_guess_format("ipod", nullptr, nullptr);
    int status = avformat_alloc_output_context2(&writer->m_format, container, nullptr, file.constData());
    if (status < 0)
        return fail(averror(status));

    const AVCodec* codec = avcodec_find_encoder_by_name("alac");
    if (!codec)
        return fail(QStringLiteral("this FFmpeg has no Apple Lossless encoder"));
    writer->m_codec = avcodec_alloc_context3(codec);
    writer->m_codec->sample_fmt = AV_SAMPLE_FMT_S16P;
    writer->m_codec->sample_rate = sampleRate;
    av_channel_layout_default(&writer->m_codec->ch_layout, 1);
    // One tick is one sample, so the timestamps in encode() are plain sample counts.
    writer->m_codec->time_base = AVRational{1, sampleRate};
    // Such containers keep the codec's setup data in their header; the flag must be set before
    // avcodec_open2().
    if (writer->m_format->oformat->flags & AVFMT_GLOBALHEADER)
        writer->m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((status = avcodec_open2(writer->m_codec, codec, nullptr)) < 0)
        return fail(averror(status));

    writer->m_stream = avformat_new_stream(writer->m_format, nullptr);
    if (!writer->m_stream)
        return fail(QStringLiteral("out of memory"));
    writer->m_stream->time_base = writer->m_codec->time_base;
    avcodec_parameters_from_context(writer->m_stream->codecpar, writer->m_codec);

    if ((status = avio_open(&writer->m_format->pb, file.constData(), AVIO_FLAG_WRITE)) < 0)
        return fail(averror(status));
    if ((status = avformat_write_header(writer->m_format, nullptr)) < 0)
        return fail(averror(status));
    // From here on the file needs a trailer, which the destructor writes if finish() was not
    // called.
    writer->m_headerWritten = true;

    writer->m_frame = av_frame_alloc();
    writer->m_packet = av_packet_alloc();
    writer->m_pending.reserve(size_t(writer->m_codec->frame_size));
    return writer;
}

FfmpegAlacWriter::~FfmpegAlacWriter()
{
    // A trailer may only follow a written header, so a create() that failed earlier skips
    // finish().
    if (!m_finished && m_headerWritten)
        finish();
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
    if (m_format) {
        if (m_format->pb)
            avio_closep(&m_format->pb);
        avformat_free_context(m_format);
    }
}

bool FfmpegAlacWriter::write(const int16_t* samples, size_t count)
{
    const size_t frameSize = size_t(m_codec->frame_size);
    while (count > 0 && !m_failed) {
        // Tops up the pending frame: 10,000 samples at 4,096 a frame, from empty, encode two
        // frames and leave 1,808 waiting.
        const size_t take = std::min(count, frameSize - m_pending.size());
        m_pending.insert(m_pending.end(), samples, samples + take);
        samples += take;
        count -= take;
        if (m_pending.size() == frameSize) {
            encode(m_pending.data(), int(frameSize));
            m_pending.clear();
        }
    }
    return !m_failed;
}

bool FfmpegAlacWriter::encode(const int16_t* samples, int count)
{
    av_frame_unref(m_frame);
    m_frame->format = AV_SAMPLE_FMT_S16P;
    m_frame->sample_rate = m_codec->sample_rate;
    m_frame->nb_samples = count;
    av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout);
    int status = av_frame_get_buffer(m_frame, 0);
    if (status >= 0) {
        std::memcpy(m_frame->data[0], samples, size_t(count) * sizeof(int16_t));
        // The position of the frame's first sample: 0, then 4096, then 8192 for full frames.
        m_frame->pts = m_samplesSent;
        status = avcodec_send_frame(m_codec, m_frame);
    }
    if (status < 0) {
        qCWarning(lcAlacWriter) << m_path << "encoding failed:" << averror(status);
        m_failed = true;
        return false;
    }
    m_samplesSent += count;
    return drainPackets();
}

bool FfmpegAlacWriter::drainPackets()
{
    for (;;) {
        int status = avcodec_receive_packet(m_codec, m_packet);
        // EAGAIN means the encoder wants more samples, EOF that it is fully flushed; neither is a
        // failure.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status >= 0) {
            // avformat_write_header() may have changed the stream's time base, so timestamps are
            // converted from the encoder's.
            av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            // This call takes over the packet's data and leaves the packet blank for the next
            // round.
            status = av_interleaved_write_frame(m_format, m_packet);
        }
        if (status < 0) {
            qCWarning(lcAlacWriter) << m_path << "writing failed:" << averror(status);
            m_failed = true;
            return false;
        }
    }
}

bool FfmpegAlacWriter::finish()
{
    if (m_finished)
        return !m_failed;
    // Set first, so a later call returns the same result without a second trailer.
    m_finished = true;
    if (!m_failed && !m_pending.empty())
        encode(m_pending.data(), int(m_pending.size()));
    m_pending.clear();
    if (!m_failed) {
        // A null frame says that no more samples follow, so the encoder gives out the packets it
        // still holds.
        const int status = avcodec_send_frame(m_codec, nullptr);
        if (status < 0 && status != AVERROR_EOF)
            m_failed = true;
        else
            drainPackets();
    }
    const int status = av_write_trailer(m_format);
    if (status < 0) {
        qCWarning(lcAlacWriter) << m_path << "trailer failed:" << averror(status);
        m_failed = true;
    }
    // Also nulls pb, so the destructor does not close it again.
    avio_closep(&m_format->pb);
    return !m_failed;
}

extern "C" __attribute__((visibility("default"))) AlacWriter* whiskerly_create_alac_writer(const QString* path,
                                                                                         int sampleRate,
                                                                                         QString* error)
{
    // The caller takes ownership of the raw pointer.
    return FfmpegAlacWriter::create(*path, sampleRate, error).release();
}
