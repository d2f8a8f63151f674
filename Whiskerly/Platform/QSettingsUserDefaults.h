#pragma once

#include "UserDefaults.h"

#include <QJsonValue>
#include <QMutex>
#include <QSettings>

#include <memory>

// The user-defaults store on disk: QSettings in a JSON file whose values keep their types
// (bool, 64-bit integer, date-time) across restarts.
//
// A file that cannot be read as JSON is moved aside (kept as "<file>.broken-<UTC time>") before
// anything is written, so the defaults apply and the old content is not lost.
//
// A write that cannot reach the disk (a read-only directory or file), and a broken file that cannot
// be moved aside, print one line each; the value written is still read back for the rest of the run.
class QSettingsUserDefaults final : public UserDefaults {
public:
    // The app's file: "settings.json" in the app's config location.
    QSettingsUserDefaults();
    explicit QSettingsUserDefaults(const QString& filePath);
    ~QSettingsUserDefaults() override;

    QVariant value(const QString& key) const override;
    void set(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    QString filePath() const { return m_path; }
    // Where a broken file found at start was moved, or empty.
    QString brokenFileKeptAs() const { return m_brokenFileKeptAs; }

    static QString defaultFilePath();
    static QSettings::Format jsonFormat();

    // The file encoding, exposed for tests: a QVariant as a JSON value and back.
    static QJsonValue encode(const QVariant& value);
    static QVariant decode(const QJsonValue& value);
    // The whole file as QSettings reads and writes it: its JSON object and the settings map.
    static bool readJson(QIODevice& device, QSettings::SettingsMap& map);
    static bool writeJson(QIODevice& device, const QSettings::SettingsMap& map);

private:
    void open();
    void save();

    QString m_path;
    QString m_brokenFileKeptAs;
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};
