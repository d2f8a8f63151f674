/*
 * In-memory doubles for three app-wide services. What the code under test stores, logs or prints
 * ends up in public members, so a test can read and change it directly. Creating an object puts it
 * in place of the service and destroying it takes it out again, so it has to outlive the code that
 * uses it.
 */
#pragma once

#include "AnalyticsClient.h"
#include "Console.h"
#include "UserDefaults.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

// In-memory user defaults; installs itself as the standard store for its lifetime.
class MemoryUserDefaults final : public UserDefaults {
public:
    MemoryUserDefaults() { UserDefaults::setStandard(this); }
    // Null is set, not the store that was there before, so two of these must not live at the same
    // time.
    ~MemoryUserDefaults() override { UserDefaults::setStandard(nullptr); }
    QVariant value(const QString& key) const override { return values.value(key); }
    void set(const QString& key, const QVariant& value) override { values.insert(key, value); }
    void remove(const QString& key) override { values.remove(key); }
    QMap<QString, QVariant> values;
};

// Keeps every event; installs itself as the shared client for its lifetime.
class RecordingAnalytics final : public AnalyticsClient {
public:
    RecordingAnalytics() { AnalyticsClient::setShared(this); }
    ~RecordingAnalytics() override { AnalyticsClient::setShared(nullptr); }
    void startSession(const QString& key, const QVariantMap& options) override
    {
        sessionKey = key;
        sessionOptions = options;
        ++sessions;
    }
    void logEvent(const QString& name, const QVariantMap& parameters) override
    {
        events.append({name, parameters});
    }
    QString sessionKey;
    QVariantMap sessionOptions;
    int sessions = 0;
    QList<QPair<QString, QVariantMap>> events;
};

// Captures console lines for its lifetime.
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        // The sink holds `this`, so the object must stay where it is; nested captures have to end
        // in reverse order to restore the right sink.
        m_previous = Console::setSink([this](const QString& line) { lines.append(line); });
    }
    ~ConsoleCapture() { Console::setSink(m_previous); }
    QStringList lines;

private:
    Console::Sink m_previous;
};
