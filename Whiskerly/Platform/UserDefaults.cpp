/*
 * Routes reads and writes to one installed store, held as a plain pointer: setStandard must run
 * before the first access, and the store must outlive its use. Saving no value removes the key.
 */
#include "UserDefaults.h"

namespace {
UserDefaults* g_standard = nullptr;

template <typename T>
std::optional<T> typed(const QString& key, QMetaType::Type type)
{
    const QVariant v = UserDefaults::standard().value(key);
    // Types must match exactly, without conversion: a 32-bit int 3 under a key reads as none
    // through userDefaultInteger, which accepts LongLong only.
    if (v.typeId() != type)
        return std::nullopt;
    return v.value<T>();
}
} // namespace

UserDefaults& UserDefaults::standard()
{
    Q_ASSERT_X(g_standard, "UserDefaults::standard", "no store installed");
    return *g_standard;
}

void UserDefaults::setStandard(UserDefaults* defaults)
{
    g_standard = defaults;
}

void saveUserDefault(const QString& key, const std::optional<QVariant>& value)
{
    if (value)
        UserDefaults::standard().set(key, *value);
    else
        UserDefaults::standard().remove(key);
}

std::optional<bool> userDefaultBool(const QString& key)
{
    return typed<bool>(key, QMetaType::Bool);
}

std::optional<qint64> userDefaultInteger(const QString& key)
{
    return typed<qint64>(key, QMetaType::LongLong);
}

std::optional<QDateTime> userDefaultDate(const QString& key)
{
    return typed<QDateTime>(key, QMetaType::QDateTime);
}
