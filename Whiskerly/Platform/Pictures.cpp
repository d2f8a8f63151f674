#include "Pictures.h"

#include "Bundle.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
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

QUrl Pictures::symbol(const QString& name) const
{
    return QUrl::fromLocalFile(Bundle::main().resourcePath() + QStringLiteral("/Symbols/") + name
                               + QStringLiteral(".png"));
}

QColor Pictures::color(const QString& name) const
{
    return colorAsset(name);
}

QColor Pictures::colorAsset(const QString& name)
{
    // Read once: the bundle does not change while the app runs.
    static const QHash<QString, QColor> colours = [] {
        QHash<QString, QColor> table;
        QFile file(Bundle::main().resourcePath() + QStringLiteral("/Assets/colors.json"));
        if (!file.open(QIODevice::ReadOnly))
            return table;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            table.insert(it.key(), QColor::fromString(it.value().toString()));
        return table;
    }();
    return colours.value(name, QColor(Qt::black));
}
