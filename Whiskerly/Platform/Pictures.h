#pragma once

#include <QColor>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QQmlEngine;
class QJSEngine;

// One file of a picture: its path and its size in pixels.
struct PictureFile {
    QSize pixels;
    QString path;
};

// The file to decode for a picture drawn at `drawn` pixels, a side of 0 being free: the smallest
// (fewest pixels) that is at least that large on both sides, else the largest; none when there are none.
const PictureFile* pictureFileFor(const std::vector<PictureFile>& files, QSizeF drawn);

// Pictures of the bundle by name, for the QML layer: asset pictures and picture files. Their URLs name
// the picture ("image://pictures/Assets/cat_call_01.png"); the engine's picture provider decodes the
// bundle's file of that picture made for the size the Image asks for (its sourceSize at the window's
// pixel ratio), so that nothing is decoded larger than it is drawn.
class Pictures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Pictures* create(QQmlEngine* engine, QJSEngine*);  // also gives `engine` the picture provider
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

    // The path of the file to decode for `picture` (a path in the bundle, "Assets/cat_call_01.png") drawn
    // at `drawn` pixels (a side of 0 free): one of its sizes in the bundle's Scaled/ folder, or the
    // picture's own file when nothing is drawn or it has no other sizes. Empty for a path outside the
    // bundle.
    static QString fileFor(const QString& picture, QSizeF drawn);

private:
    Pictures() = default;
};
