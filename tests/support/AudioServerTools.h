#pragma once

// Tools of the tests that use the private audio server (scripts/test-audio-server.sh): its loudspeaker is
// a null sink recorded from its monitor, its microphone a FIFO that the tests speak into.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// Runs a tool to its end (at most `timeoutMs`); its standard output, or nothing when it failed.
inline std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments, int timeoutMs = 30000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        qWarning() << program << "did not finish";
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// The capture streams the audio server has open; -1 when pactl failed.
inline int captureStreams()
{
    const auto out = runTool(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("source-outputs"), QStringLiteral("short")});
    if (!out)
        return -1;
    const QByteArray lines = out->trimmed();
    return lines.isEmpty() ? 0 : int(lines.count('\n')) + 1;
}

// The capture streams of this process (the loudspeaker's recorder, parecord, is another).
inline int captureStreamsOfThisProcess()
{
    const auto out = runTool(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("source-outputs")});
    if (!out)
        return -1;
    const QByteArray ours = "application.process.id = \"" + QByteArray::number(QCoreApplication::applicationPid()) + '"';
    return int(out->count(ours));
}

inline std::vector<int16_t> samplesOf(const QByteArray& raw)
{
    std::vector<int16_t> samples(size_t(raw.size()) / 2);
    std::memcpy(samples.data(), raw.constData(), samples.size() * 2);
    return samples;
}

// First and last index whose magnitude exceeds `threshold`; -1 when none does.
inline std::pair<qsizetype, qsizetype> soundSpan(const std::vector<int16_t>& samples, int threshold)
{
    qsizetype first = -1, last = -1;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(int(samples[i])) > threshold) {
            if (first < 0)
                first = qsizetype(i);
            last = qsizetype(i);
        }
    }
    return {first, last};
}

inline int peakOf(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// Records the loudspeaker (the null sink's monitor) with parecord, ended by its PID.
class LoudspeakerRecording {
public:
    explicit LoudspeakerRecording(const QString& file) : m_file(file) {}
    ~LoudspeakerRecording() { end(); }

    bool start()
    {
        QFile::remove(m_file);
        m_process.start(QStringLiteral("parecord"),
                        {QStringLiteral("--latency-msec=10"), QStringLiteral("-d"), QStringLiteral("out.monitor"),
                         QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                         QStringLiteral("--channels=1"), m_file});
        if (!m_process.waitForStarted(5000))
            return false;
        // Connected once samples arrive (the sink always plays: the app's output is open for the run).
        QElapsedTimer waited;
        waited.start();
        while (QFileInfo(m_file).size() < 4410 && waited.elapsed() < 5000)
            QTest::qWait(10);
        return QFileInfo(m_file).size() >= 4410;
    }

    std::vector<int16_t> stop()
    {
        end();
        QFile file(m_file);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return samplesOf(file.readAll());
    }

private:
    void end()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();  // SIGTERM to the PID we started
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    QString m_file;
    QProcess m_process;
};

// Speaks into the test microphone: holds the server's silence feeder (DIR/mic.hold, answered by
// DIR/mic.held) and writes samples into the FIFO at real-time rate, 10 ms at a time; lets it go on when done.
class Microphone {
public:
    explicit Microphone(const QString& serverDir)
        : m_fifo(serverDir + QStringLiteral("/mic.fifo")), m_hold(serverDir + QStringLiteral("/mic.hold")),
          m_held(serverDir + QStringLiteral("/mic.held"))
    {
    }
    ~Microphone() { finish(); }

    bool speak(std::vector<int16_t> samples)
    {
        QFile hold(m_hold);
        if (!hold.open(QIODevice::WriteOnly))
            return false;
        hold.close();
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(m_held) && waited.elapsed() < 2000)
            QThread::msleep(5);
        const int fd = QFile::exists(m_held) ? ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK) : -1;
        if (fd < 0)
            return false;
        m_writer = std::thread([this, fd, samples = std::move(samples)] {
            constexpr size_t chunk = 441;
            auto next = std::chrono::steady_clock::now();
            for (size_t at = 0; at < samples.size() && !m_cancel.load(); at += chunk) {
                const size_t bytes = std::min(chunk, samples.size() - at) * sizeof(int16_t);
                // Never blocks: a full pipe (nobody listening) loses the piece.
                if (::write(fd, samples.data() + at, bytes) < 0 && errno != EAGAIN)
                    break;
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
            }
            ::close(fd);
            m_done.store(true);
        });
        return true;
    }

    bool isDone() const { return m_done.load(); }

    void finish()
    {
        if (m_writer.joinable()) {
            m_cancel.store(true);
            m_writer.join();
        }
        QFile::remove(m_hold);
    }

private:
    QString m_fifo;
    QString m_hold;
    QString m_held;
    std::thread m_writer;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{false};
};

struct Probe {
    QString codec;
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0;
};

inline std::optional<Probe> probe(const QString& file)
{
    const auto out = runTool(QStringLiteral("ffprobe"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                              QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                              QStringLiteral("stream=codec_name,sample_rate,channels,duration"), QStringLiteral("-of"),
                              QStringLiteral("default=noprint_wrappers=1"), file});
    if (!out)
        return std::nullopt;
    Probe result;
    for (const QByteArray& line : out->split('\n')) {
        const auto pair = line.trimmed().split('=');
        if (pair.size() != 2)
            continue;
        if (pair[0] == "codec_name")
            result.codec = QString::fromUtf8(pair[1]);
        else if (pair[0] == "sample_rate")
            result.sampleRate = pair[1].toInt();
        else if (pair[0] == "channels")
            result.channels = pair[1].toInt();
        else if (pair[0] == "duration")
            result.seconds = pair[1].toDouble();
    }
    return result;
}

inline std::vector<int16_t> decodeRecording(const QString& file)
{
    const auto out = runTool(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                              QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
    return out ? samplesOf(*out) : std::vector<int16_t>{};
}


// "text" spoken by espeak-ng as 44,100 Hz mono samples, followed by `silence` seconds of silence.
inline std::vector<int16_t> speechSamples(const QString& text, const QString& scratchDir, double silence = 0.3)
{
    const QString wav = scratchDir + QStringLiteral("/speech.wav");
    if (!runTool(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, text}))
        return {};
    const auto raw = runTool(QStringLiteral("sox"), {wav, QStringLiteral("-r"), QStringLiteral("44100"),
                                                     QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                                     QStringLiteral("16"), QStringLiteral("-e"),
                                                     QStringLiteral("signed-integer"), QStringLiteral("-L"),
                                                     QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-")});
    if (!raw)
        return {};
    std::vector<int16_t> samples = samplesOf(*raw);
    samples.resize(samples.size() + size_t(silence * 44100), 0);
    return samples;
}

// sox's figures of a sound file; a ".raw" file holds loudspeaker samples.
inline QMap<QString, double> soxStat(const QString& file)
{
    QStringList arguments;
    if (file.endsWith(QStringLiteral(".raw")))
        arguments = QStringList{QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"), QStringLiteral("44100"),
                                QStringLiteral("-e"), QStringLiteral("signed"), QStringLiteral("-b"), QStringLiteral("16"),
                                QStringLiteral("-c"), QStringLiteral("1")};
    QProcess sox;
    sox.start(QStringLiteral("sox"), arguments << file << QStringLiteral("-n") << QStringLiteral("stat"));
    QMap<QString, double> figures;
    if (!sox.waitForFinished(20000)) {
        sox.kill();
        sox.waitForFinished(2000);
        return figures;
    }
    for (const QByteArray& line : sox.readAllStandardError().split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0)
            figures.insert(QString::fromLatin1(line.left(colon).trimmed()), line.mid(colon + 1).trimmed().toDouble());
    }
    return figures;
}

// The largest magnitude of sox's figures, as a fraction of full scale.
inline double soxPeak(const QMap<QString, double>& figures)
{
    return std::max(figures.value(QStringLiteral("Maximum amplitude")), -figures.value(QStringLiteral("Minimum amplitude")));
}
