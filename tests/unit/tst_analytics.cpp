/*
 * Checks the analytics log as a file: events go in through JsonLinesAnalytics, and lines() reads
 * them back from disk as JSON objects. A background writer does the disk work, so a test either
 * calls waitUntilWritten() or lets the object go out of scope before it reads. Holding the writer
 * makes the queued state visible, which would otherwise depend on timing. Each test gets a fresh
 * directory from init(), so the line counts are exact.
 */
#include "Fakes.h"
#include "JsonLinesAnalytics.h"

#include <QtTest>

namespace {
const QString key = QStringLiteral("WHSK7Q2M4N8P1R5T9V3X");

// Returns the file's objects in file order, and through `raw` the bytes as they are on disk, for
// searches that parsing would hide. A file that cannot be opened gives an empty list and leaves
// `raw` untouched.
QList<QJsonObject> lines(const QString& path, QByteArray* raw = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    if (raw)
        *raw = data;
    QList<QJsonObject> objects;
    for (const QByteArray& line : data.split('\n')) {
        // A file that ends in a newline leaves an empty last piece after the split: "a\nb\n" gives
        // three pieces, the third one empty.
        if (line.isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return {};  // a line that is not one JSON object fails the caller's checks
        objects.append(doc.object());
    }
    return objects;
}
} // namespace

class AnalyticsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot before each test function. Assigning the new directory deletes the
    // previous one with its log.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Neither "missing" nor "data" exists yet, so each test that writes here also needs the
        // logger to create the parent folders.
        m_path = m_dir->filePath(QStringLiteral("missing/data/analytics.jsonl"));
    }

    void oneJsonObjectPerEventWithoutTheKey()
    {
        ConsoleCapture console;
        // Moved back by one millisecond, so that an event stamped at the very start cannot seem
        // older than this bound once its time has been cut to milliseconds.
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        {
            JsonLinesAnalytics analytics(m_path);
            analytics.startSession(key, {{QStringLiteral("appVersion"), QStringLiteral("1.0.0.1")},
                                         {QStringLiteral("crashReporting"), true},
                                         {QStringLiteral("logLevel"), 1}});
            analytics.logEvent(QStringLiteral("translation"),
                               {{QStringLiteral("voice"), 5}, {QStringLiteral("length"), 1.25}});
            analytics.logEvent(QStringLiteral("translationFail"));
            QVERIFY(analytics.waitUntilWritten(5000));
        }
        QByteArray raw;
        const auto events = lines(m_path, &raw);
        QCOMPARE(events.size(), 3);
        // The search covers the raw bytes, so the key would be found in a name, a value or
        // anywhere else in a line.
        QVERIFY(!raw.contains(key.toLatin1()));
        QVERIFY(console.lines.isEmpty());

        for (const QJsonObject& event : events) {
            const QString time = event.value(QStringLiteral("time")).toString();
            QVERIFY2(time.endsWith(QLatin1Char('Z')), qPrintable(time));
            const QDateTime parsed = QDateTime::fromString(time, Qt::ISODateWithMs);
            // Bounded on both sides: a local time wrongly marked with Z would fall outside the
            // range wherever the offset from UTC is not zero.
            QVERIFY(parsed.isValid() && parsed >= before && parsed <= QDateTime::currentDateTimeUtc());
            QVERIFY(event.value(QStringLiteral("parameters")).isObject());
        }
        QCOMPARE(events[0].value(QStringLiteral("name")).toString(), JsonLinesAnalytics::sessionStartEvent);
        QCOMPARE(events[0].value(QStringLiteral("parameters")).toObject(),
                 (QJsonObject{{QStringLiteral("appVersion"), QStringLiteral("1.0.0.1")},
                              {QStringLiteral("crashReporting"), true},
                              {QStringLiteral("logLevel"), 1}}));
        QCOMPARE(events[1].value(QStringLiteral("name")).toString(), QStringLiteral("translation"));
        QCOMPARE(events[1].value(QStringLiteral("parameters")).toObject(),
                 (QJsonObject{{QStringLiteral("voice"), 5}, {QStringLiteral("length"), 1.25}}));
        QCOMPARE(events[2].value(QStringLiteral("name")).toString(), QStringLiteral("translationFail"));
        QCOMPARE(events[2].value(QStringLiteral("parameters")).toObject(), QJsonObject());
    }

    // Callers only queue: with the writer held, every call returns and nothing is on disk yet.
    void callersNeverWaitForTheWriter()
    {
        JsonLinesAnalytics analytics(m_path);
        analytics.holdWriter();
        analytics.startSession(key, {});
        for (int i = 0; i < 16; ++i)
            analytics.logEvent(QStringLiteral("soundboard"), {{QStringLiteral("sound"), i}});
        // The path is new for this test, so the file's absence shows that none of the 17 calls has
        // written anything.
        QVERIFY(!QFileInfo::exists(m_path));
        analytics.releaseWriter();
        QVERIFY(analytics.waitUntilWritten(5000));
        const auto events = lines(m_path);
        // One session start and 16 sounds. The session start takes index 0, so sound i is found at
        // i + 1, which also proves that the queue keeps its order.
        QCOMPARE(events.size(), 17);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(events[i + 1].value(QStringLiteral("parameters"))[QStringLiteral("sound")].toInt(), i);
    }

    void queuedEventsAreWrittenAtExitAndAppended()
    {
        {
            // The writer is still held when this scope ends and nobody releases it, so the
            // destructor itself has to get the queued event to disk.
            JsonLinesAnalytics analytics(m_path);
            analytics.holdWriter();
            analytics.logEvent(QStringLiteral("shake"));
        }
        {
            // A second logger on the same path must keep the first one's line; truncating on open
            // would leave one event instead of two.
            JsonLinesAnalytics analytics(m_path);
            analytics.logEvent(QStringLiteral("reviewApp"), {{QStringLiteral("launchCount"), 0}});
        }
        const auto events = lines(m_path);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].value(QStringLiteral("name")).toString(), QStringLiteral("shake"));
        QCOMPARE(events[1].value(QStringLiteral("name")).toString(), QStringLiteral("reviewApp"));
    }

    void appLogIsInDataLocation()
    {
        // Switches the whole process to Qt's test locations. Both sides of the comparison are
        // computed after the switch, so they refer to the same place.
        QStandardPaths::setTestModeEnabled(true);
        QCOMPARE(QFileInfo(JsonLinesAnalytics::defaultFilePath()).absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(AnalyticsTest)
#include "tst_analytics.moc"
