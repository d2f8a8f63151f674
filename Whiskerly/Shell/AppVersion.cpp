/*
 * Builds the version text from two dictionary entries, each with its own fallback.
 */
#include "AppVersion.h"

#include "Bundle.h"

namespace {
QString textOr(const QVariantMap& info, const QString& key, const QString& fallback)
{
    const QVariant value = info.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}
} // namespace

QString appVersionString()
{
    return appVersionString(Bundle::main().infoDictionary());
}

QString appVersionString(const QVariantMap& infoDictionary)
{
    // Both texts go into one arg() call, so a "%2" inside the first is not replaced by the second.
    return QStringLiteral("%1.%2").arg(textOr(infoDictionary, QStringLiteral("CFBundleShortVersionString"),
                                              QStringLiteral("xx")),
                                       textOr(infoDictionary, QStringLiteral("CFBundleVersion"), QStringLiteral("yy")));
}
