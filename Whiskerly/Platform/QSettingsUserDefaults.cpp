#include "QSettingsUserDefaults.h"

#include "Console.h"
#include "Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <limits>

namespace {
// An object whose single key is one of these tags stands for a typed value, not for a map.
const QString dateTag = QStringLiteral("$date");
const QString doubleTag = QStringLiteral("$double");

// Whole files written by writeJson on this thread. QSettings calls it only once it holds the file
// to write, and its status keeps only the first error, so a write that did not reach the disk is
// one that did not get here.
thread_local quint64 t_filesWritten = 0;
} // namespace

bool QSettingsUserDefaults::readJson(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray data = device.readAll();
    if (data.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), QSettingsUserDefaults::decode(it.value()));
    return true;
}

bool QSettingsUserDefaults::writeJson(QIODevice& device, const QSettings::SettingsMap& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), QSettingsUserDefaults::encode(it.value()));
    const QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (device.write(data) != data.size())
        return false;
    ++t_filesWritten;
    return true;
}

namespace {
// The store's own representation: every integer kind becomes a 64-bit integer.
QVariant normalised(const QVariant& value)
{
    // This gives a caller the same type before and after a restart: an int 5 is held as a 64-bit
    // 5, which is also what decode() makes of a 5 in the file.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        return QVariant::fromValue(value.toLongLong());
    case QMetaType::ULongLong:
        // Values up to 2^63 - 1 fit the signed type; larger ones stay unsigned, because converting
        // them would change the number.
        if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            return QVariant::fromValue(value.toLongLong());
        return value;
    default:
        return value;
    }
}

// A name for the moved-aside file that does not exist yet.
QString brokenName(const QString& path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    QString candidate = path + QStringLiteral(".broken-") + stamp;
    // When the stamped name is taken, the endings -2, -3 and so on are tried, so a file kept
    // earlier is not overwritten.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = path + QStringLiteral(".broken-") + stamp + QLatin1Char('-') + QString::number(n);
    return candidate;
}
} // namespace

QSettings::Format QSettingsUserDefaults::jsonFormat()
{
    // Registered once per process, since each registration uses up one of the limited custom
    // format slots of QSettings.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson, Qt::CaseSensitive);
    return format;
}

QJsonValue QSettingsUserDefaults::encode(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        // Stored as an integer, not a double, so that 9007199254740993 (2^53 + 1) keeps its last
        // digit.
        return QJsonValue(value.toLongLong());
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Tagged: 2.0 written as a bare number would read back as an integer.
        return QJsonObject{{doubleTag, value.toDouble()}};
    case QMetaType::QDateTime:
        // Keeps the instant to the millisecond but not the time zone: 12:00 at UTC+2 reads back as
        // 10:00 UTC.
        return QJsonObject{{dateTag, value.toDateTime().toUTC().toString(Qt::ISODateWithMs)}};
    default:
        return QJsonValue::fromVariant(value);
    }
}

QVariant QSettingsUserDefaults::decode(const QJsonValue& value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // The size test leaves a map alone when it has the tag among other keys. Text that is not
        // a valid date falls through and comes back as a plain map.
        if (object.size() == 1 && object.value(dateTag).isString()) {
            const QDateTime date = QDateTime::fromString(object.value(dateTag).toString(), Qt::ISODateWithMs);
            if (date.isValid())
                return date;
        }
        if (object.size() == 1 && object.value(doubleTag).isDouble())
            return object.value(doubleTag).toDouble();
        return object.toVariantMap();
    }
    return normalised(value.toVariant());
}

QString QSettingsUserDefaults::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.json");
}

QSettingsUserDefaults::QSettingsUserDefaults() : QSettingsUserDefaults(defaultFilePath()) {}

QSettingsUserDefaults::QSettingsUserDefaults(const QString& filePath) : m_path(filePath)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    open();
}

QSettingsUserDefaults::~QSettingsUserDefaults() = default;

void QSettingsUserDefaults::open()
{
    m_settings = std::make_unique<QSettings>(m_path, jsonFormat());
    if (m_settings->status() != QSettings::FormatError) {
        qCInfo(lcSettings).noquote() << "settings:" << m_path;
        return;
    }
    // QSettings would replace the broken file at its next sync: keep it before that can happen.
    m_settings.reset();
    const QString aside = brokenName(m_path);
    QFile broken(m_path);
    if (broken.rename(aside)) {  // falls back to a copy and a removal
        m_brokenFileKeptAs = aside;
        qCWarning(lcSettings).noquote() << "the settings file" << m_path << "could not be read; it is kept as" << aside
                                        << "and the settings start afresh";
    } else
        Console::print(QStringLiteral("Could not move the damaged settings file %1 aside: %2").arg(m_path, broken.errorString()));
    m_settings = std::make_unique<QSettings>(m_path, jsonFormat());
}

QVariant QSettingsUserDefaults::value(const QString& key) const
{
    const QMutexLocker lock(&m_mutex);
    return m_settings->value(key);
}

void QSettingsUserDefaults::set(const QString& key, const QVariant& value)
{
    const QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, normalised(value));
    save();
}

void QSettingsUserDefaults::remove(const QString& key)
{
    const QMutexLocker lock(&m_mutex);
    m_settings->remove(key);
    save();
}

void QSettingsUserDefaults::save()
{
    // A write that fails stays pending in QSettings: reads still see it, and the next write tries again.
    const quint64 written = t_filesWritten;
    const QSettings::Status before = m_settings->status();
    m_settings->sync();
    const bool failed = t_filesWritten == written || (before == QSettings::NoError && m_settings->status() == QSettings::AccessError);
    if (failed)
        Console::print(QStringLiteral("Could not save the settings to ") + m_path);
}
