/*
 * Resolves names of pictures and colours in the app bundle for QML. The asset listing and the
 * colour table are each read once, at first use, and kept in function-local statics. asset() and
 * symbol() build a URL even when no such file exists, while file() gives an empty URL when the
 * bundle finds nothing.
 */
#include "Pictures.h"

#include "Bundle.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QSet>

Pictures* Pictures::instance()
{
    static Pictures* pictures = new Pictures;
    return pictures;
}

Pictures* Pictures::create(QQmlEngine*, QJSEngine*)
{
    auto* pictures = instance();
    // Without this the QML engine could take ownership and delete the object, leaving the static
    // pointer in instance() dangling.
    QQmlEngine::setObjectOwnership(pictures, QQmlEngine::CppOwnership);
    return pictures;
}

QUrl Pictures::asset(const QString& name) const
{
    // Opaque full-screen pictures are JPEG, which decodes fast and at a reduced size; the rest PNG.
    static const QSet<QString> files = [] {
        const QStringList names = QDir(Bundle::main().resourcePath() + QStringLiteral("/Assets")).entryList(QDir::Files);
        return QSet<QString>(names.begin(), names.end());
    }();
    const QString png = name + QStringLiteral(".png");
    const QString jpg = name + QStringLiteral(".jpg");
    // JPEG is chosen only when it is the sole match. PNG wins when both exist and also when
    // neither does, so an unknown "x" yields a URL ending in x.png.
    const QString& file = !files.contains(png) && files.contains(jpg) ? jpg : png;
    return QUrl::fromLocalFile(Bundle::main().resourcePath() + QStringLiteral("/Assets/") + file);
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
        // An unreadable file leaves the table empty for the rest of the run, and each lookup then
        // gives black.
        if (!file.open(QIODevice::ReadOnly))
            return table;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            table.insert(it.key(), QColor::fromString(it.value().toString()));
        return table;
    }();
    return colours.value(name, QColor(Qt::black));
}
