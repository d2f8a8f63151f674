/*
 * Appends events to a file as one JSON object a line, on a thread of its own. Callers stamp an
 * event, queue it under m_mutex and wake run(), which takes the whole queue at once and writes it
 * with the mutex released. holdWriter() keeps events queued until releaseWriter() or the
 * destructor, which lets the thread write what is left before joining it.
 */
#include "JsonLinesAnalytics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <chrono>

namespace {
QByteArray line(const QDateTime& time, const QString& name, const QVariantMap& parameters)
{
    const QJsonObject object{
        {QStringLiteral("time"), time.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("name"), name},
        {QStringLiteral("parameters"), QJsonObject::fromVariantMap(parameters)},
    };
    // Compact output escapes line breaks inside strings, so each event stays on one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
} // namespace

QString JsonLinesAnalytics::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/analytics.jsonl");
}

JsonLinesAnalytics::JsonLinesAnalytics() : JsonLinesAnalytics(defaultFilePath()) {}

// The thread starts in the initialiser list, so m_worker must be declared after the members that
// run() uses.
JsonLinesAnalytics::JsonLinesAnalytics(QString filePath)
    : m_path(std::move(filePath)), m_worker([this] { run(); })
{
}

JsonLinesAnalytics::~JsonLinesAnalytics()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_held = false;
    }
    m_wake.notify_all();
    m_worker.join();
}

void JsonLinesAnalytics::startSession(const QString& applicationKey, const QVariantMap& options)
{
    // The key identifies the app to a reporting service; a local log has no use for it.
    Q_UNUSED(applicationKey);
    // The time is taken here, so a slow or held writer does not shift it.
    enqueue({QDateTime::currentDateTimeUtc(), sessionStartEvent, options});
}

void JsonLinesAnalytics::logEvent(const QString& name, const QVariantMap& parameters)
{
    enqueue({QDateTime::currentDateTimeUtc(), name, parameters});
}

void JsonLinesAnalytics::enqueue(Event event)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(event));
    }
    m_wake.notify_one();
}

void JsonLinesAnalytics::holdWriter()
{
    const std::lock_guard lock(m_mutex);
    m_held = true;
}

void JsonLinesAnalytics::releaseWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_wake.notify_all();
}

bool JsonLinesAnalytics::waitUntilWritten(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // An empty queue is not enough, since run() may still be writing its batch; events held past
    // the time-out give false.
    return m_written.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return m_queue.empty() && !m_writing; });
}

void JsonLinesAnalytics::run()
{
    QFile file(m_path);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || (!m_held && !m_queue.empty()); });
        // Stopping ends the loop only with an empty queue, so events still waiting are handled
        // first.
        if (m_queue.empty() && m_stopping)
            return;
        std::deque<Event> batch;
        batch.swap(m_queue);
        m_writing = true;
        lock.unlock();

        QByteArray data;
        for (const Event& event : batch)
            data += line(event.time, event.name, event.parameters);
        // Opened with the first batch, and tried again with the next one if that fails.
        if (!file.isOpen()) {
            QDir().mkpath(QFileInfo(m_path).absolutePath());
            file.open(QIODevice::WriteOnly | QIODevice::Append);
        }
        // A log that cannot be written loses its events quietly; the app goes on.
        if (file.isOpen()) {
            file.write(data);
            file.flush();
        }

        lock.lock();
        m_writing = false;
        m_written.notify_all();
    }
}
