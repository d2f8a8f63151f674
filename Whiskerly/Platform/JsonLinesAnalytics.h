#pragma once

#include "AnalyticsClient.h"

#include <QDateTime>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Analytics kept on the device: every event is one JSON object per line of a file in the app's
// data directory. Callers never wait for the disk: events are queued and a worker thread appends
// them. The application key is never written anywhere, and nothing is printed.
class JsonLinesAnalytics final : public AnalyticsClient {
public:
    // The app's log: "analytics.jsonl" in the app's data location.
    JsonLinesAnalytics();
    explicit JsonLinesAnalytics(QString filePath);
    ~JsonLinesAnalytics() override;  // writes what is queued, then stops the worker

    void startSession(const QString& applicationKey, const QVariantMap& options) override;
    void logEvent(const QString& name, const QVariantMap& parameters = {}) override;

    QString filePath() const { return m_path; }
    static QString defaultFilePath();

    // The name of the event that records a session start.
    static inline const QString sessionStartEvent = QStringLiteral("sessionStart");

    // Tests: hold the worker so that queued events stay unwritten, then let it go, and wait
    // (bounded) until everything queued is on disk.
    void holdWriter();
    void releaseWriter();
    bool waitUntilWritten(int timeoutMs);

private:
    struct Event {
        QDateTime time;
        QString name;
        QVariantMap parameters;
    };
    void enqueue(Event event);
    void run();

    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::deque<Event> m_queue;
    bool m_writing = false;
    bool m_held = false;
    bool m_stopping = false;
    std::thread m_worker;
};
