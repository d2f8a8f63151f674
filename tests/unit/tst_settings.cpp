/*
 * Checks that the JSON settings store keeps typed values across a restart, refuses values of
 * another type, survives a damaged file and reports failed writes. The cases save and read through
 * the standard store, so a store must be installed with UserDefaults::setStandard first and
 * uninstalled before it is destroyed. To see what is really on disk, the program starts itself
 * again as a child process: main looks at two environment variables and runs probe or writer on
 * the given path instead of the tests. The parent then compares what the child printed. Each data
 * row works in a temporary directory of its own.
 */
#include "QSettingsUserDefaults.h"

#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

// A store that is also the standard one, so the read rule goes through it.
class StandardStore {
public:
    explicit StandardStore(const QString& path) : store(std::make_unique<QSettingsUserDefaults>(path))
    {
        UserDefaults::setStandard(store.get());
    }
    // The destructor body runs before the member `store` is destroyed, so the standard pointer is
    // cleared while the object it points to still exists.
    ~StandardStore() { UserDefaults::setStandard(nullptr); }
    QSettingsUserDefaults* operator->() { return store.get(); }
    std::unique_ptr<QSettingsUserDefaults> store;
};

namespace {
// Whether the key's reader finds a value of its own type.
bool readerFindsValue(const QString& key)
{
    // The readers are typed, so the key picks the reader. A key that is neither the count nor the
    // date is read as a bool; a new key of another type needs its own branch.
    if (key == launchCountKey)
        return userDefaultInteger(key).has_value();
    if (key == askMeLaterDateKey)
        return userDefaultDate(key).has_value();
    return userDefaultBool(key).has_value();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a fresh process (a real restart: QSettings caches a parsed file for the whole process)
// reads from `path`: for each key the type id of the stored value and whether its reader finds it.
struct Restarted {
    // A key that is not in `keys` gives type 0, which is QMetaType::UnknownType, and `found` gives
    // false, so a child that failed looks like one that found nothing.
    int type(const QString& key) const { return keys.value(key)[QStringLiteral("type")].toInt(); }
    bool found(const QString& key) const { return keys.value(key)[QStringLiteral("found")].toBool(); }
    QString text(const QString& key) const { return keys.value(key)[QStringLiteral("text")].toString(); }
    QJsonObject keys;
};

const char* const probeVariable = "WHISKERLY_SETTINGS_PROBE";

// This test program again, as a fresh process with `variable` set to `path`: its standard output,
// or none when it fails or does not finish in time. `unprivileged` runs it as "nobody" when the
// tests run as root, whom file permissions do not stop.
std::optional<QByteArray> runChild(const char* variable, const QString& path, bool unprivileged = false)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An environment set on a QProcess replaces the inherited one, so the variable is added to a
    // copy of the parent's.
    env.insert(QString::fromLatin1(variable), path);
    child.setProcessEnvironment(env);
    if (unprivileged) {
        child.setChildProcessModifier([] {
            // This runs in the child before the program is loaded, so the parent keeps its rights.
            // Groups go before the user id, since after setuid the process may no longer change
            // them. Without root the condition stops at geteuid and the user stays the same. The
            // non-zero exit code makes runChild return nothing.
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                _exit(97);
        });
    }
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(10000)) {
        child.kill();
        // Waits for the killed process to end, because destroying a QProcess that is still running
        // prints a warning and blocks.
        child.waitForFinished(1000);
        return std::nullopt;
    }
    // The exit code means nothing after a crash, so the exit status is checked as well.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    return child.readAllStandardOutput();
}

Restarted restart(const QString& path)
{
    const auto output = runChild(probeVariable, path);
    if (!output)
        return {};
    return {QJsonDocument::fromJson(*output).object()};
}

// The child's side of restart(): prints one JSON object with an entry for each key. Any other text
// on standard output would make the parse in restart() fail and yield no keys.
int probe(const QString& path)
{
    QSettingsUserDefaults store(path);
    UserDefaults::setStandard(&store);
    QJsonObject keys;
    for (const QString& key : {eulaKey, launchCountKey, xpromoKey, clearReviewNagKey, askMeLaterDateKey}) {
        const QVariant value = store.value(key);
        // Dates go out as ISO text with milliseconds, the format in which
        // typedValuesSurviveRestart parses them back.
        const QString text = value.typeId() == QMetaType::QDateTime ? value.toDateTime().toString(Qt::ISODateWithMs)
                                                                     : value.toString();
        // The stored type and the reader's answer are reported apart, since a value can be stored
        // and still be refused: the text "3" under the count key has a type, but `found` is false.
        keys.insert(key, QJsonObject{{QStringLiteral("type"), value.typeId()},
                                     {QStringLiteral("found"), readerFindsValue(key)},
                                     {QStringLiteral("text"), text}});
    }
    UserDefaults::setStandard(nullptr);
    fputs(QJsonDocument(keys).toJson().constData(), stdout);
    return 0;
}

const char* const writerVariable = "WHISKERLY_SETTINGS_WRITER";

// A fresh process, unprivileged, that opens the store at `path`, writes twice and reads back between
// the writes: the console lines that it printed, and its own "read ..." line.
QStringList writeInChild(const QString& path)
{
    const auto output = runChild(writerVariable, path, true);
    // This text begins like none of the expected lines, so a failed child cannot pass even where
    // exactly one line is expected.
    if (!output)
        return {QStringLiteral("the writer failed")};
    // The output ends with a newline, which would otherwise add an empty last entry and spoil the
    // line count.
    return QString::fromUtf8(*output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int writer(const QString& path)
{
    QSettingsUserDefaults store(path);
    UserDefaults::setStandard(&store);
    saveUserDefault(eulaKey, true);
    const auto eula = userDefaultBool(eulaKey);
    std::printf("read eula %s\n", eula ? (*eula ? "true" : "false") : "absent");
    // Standard output is a pipe here and so is fully buffered; the flush puts this line out before
    // anything the second save may print by another route.
    std::fflush(stdout);
    saveUserDefault(launchCountKey, qint64(2));
    UserDefaults::setStandard(nullptr);
    return 0;
}

// The directory must exist already, as QFile does not create it. The data is on disk on return
// because the destructor of `file` closes it. A failing QVERIFY leaves only this function, not the
// calling case.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}
} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test calls init before each data row, so a row starts with a new path and finds
        // neither a file nor a cached copy from the row before.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The `config` directory does not exist yet. Cases that need a file before the store opens
        // create it themselves.
        m_path = m_dir->filePath(QStringLiteral("config/settings.json"));
    }

    void typedValuesSurviveRestart_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        const QDateTime local(QDate(2024, 3, 31), QTime(2, 30, 15, 123), Qt::LocalTime);
        QTest::newRow("true") << eulaKey << QVariant(true) << int(QMetaType::Bool);
        QTest::newRow("false") << clearReviewNagKey << QVariant(false) << int(QMetaType::Bool);
        QTest::newRow("integer") << launchCountKey << QVariant(qint64(2)) << int(QMetaType::LongLong);
        QTest::newRow("negative") << launchCountKey << QVariant(qint64(-7)) << int(QMetaType::LongLong);
        // The value is 4611686018427387905, which needs 63 bits. A double has 53, so a detour
        // through one would round it to ...904 and lose the final 1.
        QTest::newRow("beyond double precision")
            << launchCountKey << QVariant((qint64(1) << 62) | 1) << int(QMetaType::LongLong);
        QTest::newRow("int becomes 64-bit") << launchCountKey << QVariant(int(5)) << int(QMetaType::LongLong);
        QTest::newRow("local date, ms") << askMeLaterDateKey << QVariant(local) << int(QMetaType::QDateTime);
        QTest::newRow("utc date") << askMeLaterDateKey
                                  << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC))
                                  << int(QMetaType::QDateTime);
    }

    void typedValuesSurviveRestart()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(int, type);
        {
            // The block ends the store before the restart, so no store in this process is on the
            // file while the child reads it.
            StandardStore store(m_path);
            saveUserDefault(key, value);
            QCOMPARE(store->value(key).typeId(), type);
            QVERIFY(readerFindsValue(key));
        }
        const Restarted restarted = restart(m_path);
        QCOMPARE(restarted.type(key), type);
        QVERIFY(restarted.found(key));
        // Dates are compared as points in time, so one that comes back in another time zone form
        // still matches, where a comparison of texts would not.
        if (type == QMetaType::QDateTime)
            QCOMPARE(QDateTime::fromString(restarted.text(key), Qt::ISODateWithMs), value.toDateTime());
        else
            QCOMPARE(restarted.text(key), value.toString());
    }

    void otherTypesReadAsAbsent_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text as count") << launchCountKey << QVariant(QStringLiteral("3"));
        // JSON has a single number type, so this row demands that the store keep 2.0 apart from an
        // integer 2 in the file too.
        QTest::newRow("whole double as count") << launchCountKey << QVariant(2.0);
        QTest::newRow("bool as count") << launchCountKey << QVariant(true);
        QTest::newRow("integer as bool") << eulaKey << QVariant(qint64(1));
        QTest::newRow("text as bool") << xpromoKey << QVariant(QStringLiteral("true"));
        QTest::newRow("text as date") << askMeLaterDateKey << QVariant(QStringLiteral("2024-01-01T00:00:00Z"));
        QTest::newRow("integer as date") << askMeLaterDateKey << QVariant(qint64(1700000000));
    }

    void otherTypesReadAsAbsent()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        {
            StandardStore store(m_path);
            saveUserDefault(key, value);
            // The value has to be there, so that its absence for the reader comes from the type
            // check and not from a save that was dropped.
            QVERIFY(store->value(key).isValid());
            QVERIFY(!readerFindsValue(key));
        }
        const Restarted restarted = restart(m_path);
        // A failed child reports type 0 and `found` false; without this check the next line would
        // accept that as a pass.
        QVERIFY(restarted.type(key) != QMetaType::UnknownType);
        QVERIFY(!restarted.found(key));
    }

    // A file edited by hand: only values of the readers' own types count.
    void handWrittenFile()
    {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        QFile handWritten(QStringLiteral(WHISKERLY_SOURCE_DIR "/tests/fixtures/settings/hand_written.json"));
        QVERIFY(handWritten.open(QIODevice::ReadOnly));
        writeAll(m_path, handWritten.readAll());
        StandardStore store(m_path);
        // An empty name means that the file was taken as readable, so the absent values below are
        // judged one by one and not lost with the whole file.
        QVERIFY(store->brokenFileKeptAs().isEmpty());
        QCOMPARE(userDefaultBool(xpromoKey), std::optional<bool>(true));
        QVERIFY(!userDefaultInteger(launchCountKey));
        QVERIFY(!userDefaultBool(eulaKey));
        QVERIFY(!userDefaultDate(askMeLaterDateKey));
        QVERIFY(!userDefaultBool(clearReviewNagKey));
    }

    void removingAKey()
    {
        StandardStore store(m_path);
        saveUserDefault(launchCountKey, qint64(4));
        // Saving std::nullopt removes the key: it must leave both the store and the JSON object,
        // not stay there with a null.
        saveUserDefault(launchCountKey, std::nullopt);
        QVERIFY(!store->value(launchCountKey).isValid());
        QVERIFY(!QJsonDocument::fromJson(readAll(m_path)).object().contains(launchCountKey));
    }

    void brokenFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("truncated") << QByteArray(R"({"eula": tr)");
        // This is valid JSON, but an array has no keys, so it counts as broken too.
        QTest::newRow("not an object") << QByteArray("[true, 2]");
        // The length is given because the content starts with a zero byte, which would otherwise
        // end it at once: three bytes and the seven letters of "garbage" make 10.
        QTest::newRow("binary") << QByteArray("\x00\xff\x13garbage", 10);
    }

    void brokenFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        writeAll(m_path, content);
        {
            StandardStore store(m_path);
            const QString aside = store->brokenFileKeptAs();
            QVERIFY(aside.startsWith(m_path + QStringLiteral(".broken-")));
            QCOMPARE(readAll(aside), content);
            QVERIFY(!userDefaultBool(eulaKey));
            saveUserDefault(eulaKey, true);
            // The save creates a new file at m_path and must leave the copy set aside as it was.
            QCOMPARE(readAll(aside), content);
        }
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList({QStringLiteral("*.broken-*")}).size(), 1);
        const Restarted restarted = restart(m_path);
        QVERIFY(restarted.found(eulaKey));
        QCOMPARE(restarted.text(eulaKey), QStringLiteral("true"));
    }

    void fileIsValidJsonAfterEveryWrite()
    {
        StandardStore store(m_path);
        // This number of milliseconds is 2024-05-01T10:00:30.123Z, the text expected in the file
        // below.
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(1714557630123, Qt::UTC);
        saveUserDefault(eulaKey, true);
        saveUserDefault(launchCountKey, qint64(2));
        saveUserDefault(askMeLaterDateKey, when);
        saveUserDefault(launchCountKey, qint64(3));
        // The store is still open here, so the saves must have reached the file without waiting
        // for its destructor.
        const QJsonDocument doc = QJsonDocument::fromJson(readAll(m_path));
        QVERIFY(doc.isObject());
        const QJsonObject object = doc.object();
        QCOMPARE(object.value(eulaKey), QJsonValue(true));
        QCOMPARE(object.value(launchCountKey), QJsonValue(qint64(3)));
        // JSON has no dates, so one is stored as an object with the member "$date". That keeps it
        // apart from plain text of the same form, which the date reader refuses.
        QCOMPARE(object.value(askMeLaterDateKey),
                 QJsonValue(QJsonObject{{QStringLiteral("$date"), QStringLiteral("2024-05-01T10:00:30.123Z")}}));
        // No temporary or lock file is left beside it.
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("settings.json")});
    }

    // A write that cannot reach the disk prints one line each time; what was written is still read
    // back in the run; a broken file that cannot be moved aside prints one line and stays as it was.
    void aFileOperationThatFailsPrintsOneLine_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QByteArray>("content");  // of the file before, if any
        QTest::addColumn<bool>("brokenLine");
        // The writer saves twice, so a place that cannot be written gives 2 lines and a writable
        // one 0.
        QTest::addColumn<int>("writeLines");
        QTest::newRow("a writable directory") << "writable" << QByteArray() << false << 0;
        QTest::newRow("a read-only directory") << "read-only directory" << QByteArray() << false << 2;
        // The directory of this file is writable, so replacing the file by a rename would be
        // possible; the row expects the save to fail and the file to stay.
        QTest::newRow("a read-only file") << "read-only file" << QByteArray(R"({"launchCount": 5})") << false << 2;
        QTest::newRow("a directory that is a file") << "not a directory" << QByteArray() << false << 2;
        QTest::newRow("a broken file in a read-only directory") << "read-only directory" << QByteArray("{\"eula\": tr") << true << 2;
    }
    void aFileOperationThatFailsPrintsOneLine()
    {
        QFETCH(QString, setup);
        QFETCH(QByteArray, content);
        QFETCH(bool, brokenLine);
        QFETCH(int, writeLines);
        // QTemporaryDir gives access to its owner alone; the child may run as another user and has
        // to pass through this directory to reach `config`.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        const QString dir = m_dir->filePath(QStringLiteral("config"));
        QString path = dir + QStringLiteral("/settings.json");
        QVERIFY(QDir().mkpath(dir));
        // Written before the permissions are tightened, because without root they would stop this
        // process as well.
        if (!content.isEmpty())
            writeAll(path, content);
        // The execute bits stay, since on a directory they are the right to enter it; without them
        // the file inside could not even be read.
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                            | QFile::ReadOther | QFile::ExeOther;
        const QFile::Permissions everyone = readOnly | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        if (setup == QLatin1String("writable") || setup == QLatin1String("read-only file"))
            QVERIFY(QFile::setPermissions(dir, everyone));
        if (setup == QLatin1String("read-only directory"))
            QVERIFY(QFile::setPermissions(dir, readOnly));
        if (setup == QLatin1String("read-only file"))
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // A plain file stands where the directory should be, so the settings file cannot be
        // created whatever the permissions are.
        if (setup == QLatin1String("not a directory")) {
            writeAll(dir + QStringLiteral("/blocker"), "a file");
            path = dir + QStringLiteral("/blocker/settings.json");
        }

        const QStringList lines = writeInChild(path);

        // The lines are expected in the order of the writer's steps: opening, first save, read,
        // second save. A broken file in a read-only directory gives all 4, a writable directory
        // only the read line.
        QStringList expected;
        if (brokenLine)
            expected << QStringLiteral("Could not move the damaged settings file %1 aside: ").arg(path);
        if (writeLines > 0)
            expected << QStringLiteral("Could not save the settings to ") + path;
        expected << QStringLiteral("read eula true");  // the value written, for the rest of the run
        if (writeLines > 1)
            expected << QStringLiteral("Could not save the settings to ") + path;
        // The sizes are compared first, as a failure here returns and so keeps expected[i] in
        // range in the loop.
        QCOMPARE(lines.size(), expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith(expected[i]), qPrintable(lines[i] + QStringLiteral(" / ") + expected[i]));
        if (brokenLine)
            QVERIFY2(lines.first().size() > expected.first().size(), "the line gives the reason");
        // Nothing that was on the disk is lost.
        if (!content.isEmpty())
            QCOMPARE(readAll(path), content);
        if (writeLines == 0)
            QCOMPARE(restart(path).text(launchCountKey), QStringLiteral("2"));
    }

    void appFileIsInConfigLocation()
    {
        // Test mode moves the standard locations away from the user's real ones. It stays on for
        // the rest of the process, which does not matter to the other cases because they pass
        // their paths explicitly.
        QStandardPaths::setTestModeEnabled(true);
        QCOMPARE(QFileInfo(QSettingsUserDefaults::defaultFilePath()).absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    }

    // Qt Test calls this after a failed row too, so a directory left read-only by an early return
    // is also restored.
    void cleanup()
    {
        // Writable again, so that the temporary directory can go.
        QDirIterator it(m_dir->path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        // Only directories need the change, as deleting a file takes write permission on its
        // directory. The top one is not visited; it keeps its owner's write permission throughout.
        while (it.hasNext())
            QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The child modes come before qExec, so a child runs no tests and starts no children of its
    // own. The application object is made first, since runChild asks it for the program's path.
    if (qEnvironmentVariableIsSet(probeVariable))
        return probe(qEnvironmentVariable(probeVariable));
    if (qEnvironmentVariableIsSet(writerVariable))
        return writer(qEnvironmentVariable(writerVariable));
    SettingsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settings.moc"
