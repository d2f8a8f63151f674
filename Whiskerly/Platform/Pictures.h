#pragma once

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Pictures of the bundle by name, for the QML layer: asset pictures and picture files.
class Pictures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Pictures* create(QQmlEngine*, QJSEngine*);
    static Pictures* instance();

    // An asset picture by its plain name ("home_screen_blank").
    Q_INVOKABLE QUrl asset(const QString& name) const;
    // A picture file by its full file name ("cat_voice_01~ipad.jpg").
    Q_INVOKABLE QUrl file(const QString& fileName) const;
    // A system symbol's stand-in by its name ("photo").
    Q_INVOKABLE QUrl symbol(const QString& name) const;
    // A colour asset by its name ("xpromo_blue"), from Assets/colors.json; black when unknown.
    Q_INVOKABLE QColor color(const QString& name) const;
    static QColor colorAsset(const QString& name);

private:
    Pictures() = default;
};
