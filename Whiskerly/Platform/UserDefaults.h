#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// The user-defaults store: typed values (Boolean, 64-bit integer, date-time) under text keys.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;
    // The stored value as it was written, or an invalid QVariant when the key is absent.
    virtual QVariant value(const QString& key) const = 0;
    virtual void set(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;

    static UserDefaults& standard();
    static void setStandard(UserDefaults* defaults);  // start-up and tests
};

// Keys of the app's settings.
inline const QString eulaKey = QStringLiteral("eula");
inline const QString launchCountKey = QStringLiteral("launchCount");
inline const QString xpromoKey = QStringLiteral("xpromo");
inline const QString clearReviewNagKey = QStringLiteral("clearReviewNag");
inline const QString askMeLaterDateKey = QStringLiteral("askMeLaterDate");

// Stores `value` under `key`; no value removes the key.
void saveUserDefault(const QString& key, const std::optional<QVariant>& value);

// The read rule: the stored value when it has the type the reader expects, else none,
// exactly as if the key were absent.
std::optional<bool> userDefaultBool(const QString& key);
std::optional<qint64> userDefaultInteger(const QString& key);
std::optional<QDateTime> userDefaultDate(const QString& key);
