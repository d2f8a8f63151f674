#include "Pictures.h"

#include "Bundle.h"

#include <QQmlEngine>

Pictures* Pictures::instance()
{
    static Pictures* pictures = new Pictures;
    return pictures;
}

Pictures* Pictures::create(QQmlEngine*, QJSEngine*)
{
    auto* pictures = instance();
    QQmlEngine::setObjectOwnership(pictures, QQmlEngine::CppOwnership);
    return pictures;
}

QUrl Pictures::asset(const QString& name) const
{
    return QUrl::fromLocalFile(Bundle::main().resourcePath() + QStringLiteral("/Assets/") + name
                               + QStringLiteral(".png"));
}

QUrl Pictures::file(const QString& fileName) const
{
    return Bundle::main().url(fileName, QString()).value_or(QUrl());
}
