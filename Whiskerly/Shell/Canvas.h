#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The design canvas: controls are laid out on 320 x 568 units on a phone and 768 x 1024 on any
// other device, scaled to the screen's width and centred vertically. Both functions read the
// device's idiom and bounds at every call.

struct CanvasPlacement {
    double centerX = 0;
    double centerY = 0;
    double width = 0;
    double height = 0;
};

// Distance in points from the screen's top to the canvas's top; negative when the scaled canvas
// is taller than the screen.
double canvasVerticalOffset();

// A canvas rectangle (top-left x, y and size in canvas units) as a centre and a size in points,
// without the vertical offset.
CanvasPlacement canvasRect(double x, double y, double width, double height);

// A canvas rectangle as a frame in screen points whose top-left includes the vertical offset:
// where the drawing layer places the control.
QRectF canvasFrame(const QRectF& canvasRectangle);

// Name of a picture file of the bundle: base, "_selected" while pressed, "~ipad" on a pad, then
// "." and the extension ("png", "jpg").
QString pictureFileName(const QString& base, const QString& extension, bool selected);
// Name of an asset picture: base, "_selected" while pressed; no device suffix.
QString assetPictureName(const QString& base, bool selected);

// The canvas for the QML layer, which only draws what these give it.
class DesignCanvas : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString idiom READ idiom CONSTANT)
    Q_PROPERTY(bool isPhone READ isPhone CONSTANT)
    Q_PROPERTY(bool isPad READ isPad CONSTANT)
    Q_PROPERTY(double screenWidth READ screenWidth CONSTANT)
    Q_PROPERTY(double screenHeight READ screenHeight CONSTANT)
    Q_PROPERTY(double verticalOffset READ verticalOffset CONSTANT)
    Q_PROPERTY(double displayScale READ displayScale CONSTANT)

public:
    static DesignCanvas* create(QQmlEngine*, QJSEngine*);
    static DesignCanvas* instance();

    QString idiom() const;
    bool isPhone() const;
    bool isPad() const;
    double screenWidth() const;
    double screenHeight() const;
    double verticalOffset() const;
    double displayScale() const;

    // The control's frame in screen points; its top-left already includes the vertical offset.
    Q_INVOKABLE QRectF rect(double x, double y, double width, double height) const;
    Q_INVOKABLE QString pictureFileName(const QString& base, const QString& extension, bool selected) const;
    Q_INVOKABLE QString assetName(const QString& base, bool selected) const;

private:
    DesignCanvas() = default;
};
