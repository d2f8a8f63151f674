#include "SdlAudioRecorder.h"

#include "AlacWriter.h"
#include "SpscRing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcAudioRecorder, "whiskerly.audio.recorder", QtWarningMsg)

namespace {

bool integerSetting(const QVariantMap& settings, const QString& key, int fallback, int* value, QString* error)
{
    const auto it = settings.constFind(key);
    if (it == settings.cend()) {
        *value = fallback;
        return true;
    }
    bool ok = false;
    // Going through double accepts 44100.0 but rejects 0.5 instead of truncating it. NaN fails the
    // floor comparison and infinity the range test, so the cast to int below stays in range.
    const double number = it->toDouble(&ok);
    if (!ok || number != std::floor(number) || std::abs(number) > 0x7fffffff) {
        *error = QStringLiteral("The recording setting “%1” must be an integer.").arg(key);
        return false;
    }
    *value = int(number);
    return true;
}

bool checkSettings(const QVariantMap& settings, QString* error)
{
    namespace S = AudioRecorderSettings;
    // Unknown keys are refused rather than ignored, so a caller learns that a setting would have
    // no effect.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (it.key() != S::formatID && it.key() != S::sampleRate && it.key() != S::numberOfChannels
            && it.key() != S::encoderAudioQuality) {
            *error = QStringLiteral("The recording setting “%1” is not supported.").arg(it.key());
            return false;
        }
    }
    int format = 0, rate = 0, channels = 0, quality = 0;
    if (!integerSetting(settings, S::formatID, S::formatAppleLossless, &format, error)
        || !integerSetting(settings, S::sampleRate, SdlAudioDevice::sampleRate, &rate, error)
        || !integerSetting(settings, S::numberOfChannels, 1, &channels, error)
        || !integerSetting(settings, S::encoderAudioQuality, S::qualityMax, &quality, error))
        return false;
    if (format != S::formatAppleLossless) {
        *error = QStringLiteral("Only Apple Lossless (format 'alac') recordings are supported, not format %1.").arg(format);
        return false;
    }
    if (rate != SdlAudioDevice::sampleRate) {
        *error = QStringLiteral("Only recordings at %1 Hz are supported, not %2 Hz.").arg(SdlAudioDevice::sampleRate).arg(rate);
        return false;
    }
    if (channels != 1) {
        *error = QStringLiteral("Only mono recordings are supported, not %1 channels.").arg(channels);
        return false;
    }
    // Quality is checked for range and goes no further: the factory passes just the path to the
    // recorder.
    if (quality < 0 || quality > S::qualityMax) {
        *error = QStringLiteral("The recording quality must be 0 to %1, not %2.").arg(S::qualityMax).arg(quality);
        return false;
    }
    return true;
}

// Whether the file can be written, without changing it (an existing recording stays as it is).
bool checkWritable(const QString& path, QString* error)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QDir folder = info.absoluteDir();
    if (name.isEmpty()) {
        *error = QStringLiteral("The recording has no file name.");
        return false;
    }
    if (!QFileInfo(folder.absolutePath()).isDir()) {
        *error = QStringLiteral("The file “%1” couldn’t be saved because the folder “%2” doesn’t exist.")
                     .arg(name, folder.dirName());
        return false;
    }
    // Must be read before the open below, which creates a missing file. Append mode leaves
    // existing contents alone, and a file that this probe created is removed again.
    const bool existed = info.exists();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (file.error() == QFileDevice::PermissionsError)
            *error = QStringLiteral("The file “%1” couldn’t be saved because you don’t have permission to write to “%2”.")
                         .arg(name, folder.dirName());
        else
            *error = QStringLiteral("The file “%1” couldn’t be saved: %2.").arg(name, file.errorString());
        return false;
    }
    file.close();
    if (!existed)
        QFile::remove(path);
    return true;
}

// Where a recording is written until it is complete: beside the file, hidden, with the file's extension
// (which picks the container). Recordings to the same file at once (the next one takes the microphone
// over) each get their own; the names stay few, so that what a killed run left is written over.
QString temporaryPathFor(const QString& path, const QSet<QString>& inUse)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = QLatin1Char('.') + info.completeBaseName() + QStringLiteral(".recording");
    QString candidate = info.dir().filePath(stem + suffix);
    for (int n = 2; inUse.contains(candidate); ++n)
        candidate = info.dir().filePath(stem + QString::number(n) + suffix);
    return candidate;
}

// The temporary files of the recordings that run; main thread only.
QSet<QString>& temporariesInUse()
{
    static QSet<QString> paths;
    return paths;
}

} // namespace

// One recording: the queue from the capture thread and the encoder thread, writing to a temporary file
// that takes the recording's name only once it is complete, so that the previous recording stays whole
// until then (a kill during a recording leaves it as it was).
class SdlAudioRecorder::Recording {
public:
    Recording(std::unique_ptr<AlacWriter> writer, QString temporary, QString path)
        : m_temporary(std::move(temporary)), m_path(std::move(path)), m_ring(size_t(1) << 19),
          m_writer(std::move(writer)), m_thread([this] { run(); })
    {
        temporariesInUse().insert(m_temporary);
    }
    ~Recording()
    {
        finish(Outcome::discard);
        temporariesInUse().remove(m_temporary);
    }

    // On the capture thread.
    void push(const int16_t* samples, int count)
    {
        if (m_ring.push(samples, size_t(count)) != size_t(count))
            m_dropped.store(true, std::memory_order_relaxed);
    }

    enum class Outcome { keep, discard };
    // After the capture has stopped: encodes the rest, completes the file, ends the thread, and then gives
    // the file the recording's name (keep) or removes it (discard).
    void finish(Outcome outcome)
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
        if (m_dropped.load())
            qCWarning(lcAudioRecorder) << "the encoder fell behind; samples were dropped";
        const QByteArray temporary = QFile::encodeName(m_temporary);
        if (outcome == Outcome::keep) {
            if (!m_completed)
                qCWarning(lcAudioRecorder) << "the recording could not be completed; the previous one stays";
            else if (std::rename(temporary.constData(), QFile::encodeName(m_path).constData()) == 0)
                return;
            else
                qCWarning(lcAudioRecorder) << "the recording could not take its name:" << std::strerror(errno);
        }
        std::remove(temporary.constData());
    }

private:
    void run()
    {
        std::vector<int16_t> chunk(16384);
        for (;;) {
            bool stopping = false;
            {
                std::unique_lock lock(m_mutex);
                // The capture thread never signals: it must not wait for a lock. Draining 50 times a second
                // keeps the queue short.
                m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stopping; });
                stopping = m_stopping;
            }
            while (size_t count = m_ring.pop(chunk.data(), chunk.size()))
                m_writer->write(chunk.data(), count);
            if (stopping)
                break;
        }
        m_completed = m_writer->finish();  // read after the join
    }

    QString m_temporary;
    QString m_path;
    SpscRing<int16_t> m_ring;  // from the capture thread, which never waits, to the encoder
    std::unique_ptr<AlacWriter> m_writer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_completed = false;
    std::atomic<bool> m_dropped{false};
    std::thread m_thread;
};

SdlAudioRecorder::SdlAudioRecorder(const QString& path) : m_path(path) {}

SdlAudioRecorder::~SdlAudioRecorder()
{
    stop();
}

float SdlAudioRecorder::powerOfPeak(int peak)
{
    // Guards the logarithm, which is minus infinity at 0. Halving the magnitude costs about 6 dB:
    // 16384 gives -6.02 and 1 gives about -90.3.
    if (peak <= 0)
        return -160.0f;
    return std::max(-160.0f, 20.0f * std::log10(float(peak) / 32768.0f));
}

bool SdlAudioRecorder::record()
{
    if (m_recording)
        return true;
    QString error;
    const QString temporary = temporaryPathFor(m_path, temporariesInUse());
    auto writer = AlacWriter::create(temporary, SdlAudioDevice::sampleRate, &error);
    if (!writer) {
        qCWarning(lcAudioRecorder) << error;
        return false;
    }
    m_recording = std::make_unique<Recording>(std::move(writer), temporary, m_path);
    m_peak.store(-1);
    if (!SdlAudioDevice::open().startCapture(this, &error)) {
        qCInfo(lcAudioRecorder) << error;
        m_recording.reset();  // discarded: the previous recording stays
        return false;
    }
    return true;
}

void SdlAudioRecorder::stop()
{
    if (!m_recording)
        return;
    SdlAudioDevice::open().stopCapture(this);  // the microphone is let go
    m_recording->finish(Recording::Outcome::keep);
    m_recording.reset();
}

void SdlAudioRecorder::captureTakenOver()
{
    stop();
}

void SdlAudioRecorder::captured(const int16_t* samples, int count)
{
    int peak = 0;
    // Widening to int first matters for -32768, whose magnitude 32768 doesn't fit int16_t.
    for (int i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    int seen = m_peak.load(std::memory_order_relaxed);
    // Raises m_peak without a lock. If updateMeters swaps in -1 meanwhile, the exchange fails,
    // reloads seen and tries again, so a peak of 900 still gets stored. A silent block stores 0
    // over -1, which tells silence from no samples.
    while (peak > seen && !m_peak.compare_exchange_weak(seen, peak, std::memory_order_relaxed)) {
    }
    if (m_recording)
        m_recording->push(samples, count);
}

void SdlAudioRecorder::updateMeters()
{
    if (!m_metering) {
        m_peakPower = -160.0f;
        return;
    }
    // Taking the peak and resetting it in one step keeps a block that arrives in between from
    // being lost.
    const int peak = m_peak.exchange(-1, std::memory_order_relaxed);
    // No new samples since the last update: the meter holds its reading.
    if (peak >= 0)
        m_peakPower = powerOfPeak(peak);
}

float SdlAudioRecorder::peakPower(int channel) const
{
    return channel == 0 ? m_peakPower : -160.0f;
}

SdlAudioRecorderFactory::SdlAudioRecorderFactory()
{
    SdlAudioDevice::open();
}

std::shared_ptr<AudioRecorder> SdlAudioRecorderFactory::create(const QUrl& url, const QVariantMap& settings,
                                                               QString* error)
{
    QString message;
    if (!url.isLocalFile())
        message = QStringLiteral("The recording “%1” is not a file.").arg(url.toDisplayString());
    else if (checkSettings(settings, &message) && checkWritable(url.toLocalFile(), &message)
             && AlacWriter::isAvailable(&message))
        return std::make_shared<SdlAudioRecorder>(url.toLocalFile());
    if (error)
        *error = message;
    return nullptr;
}
