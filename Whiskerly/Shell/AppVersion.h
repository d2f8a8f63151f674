#pragma once

#include <QString>
#include <QVariantMap>

// "<short version>.<build>" from the main bundle's information dictionary: "xx" for a short
// version and "yy" for a build that is missing or not a text.
QString appVersionString();
QString appVersionString(const QVariantMap& infoDictionary);
