/*
 * Converts design units to screen points and builds picture names, for C++ callers and, through
 * DesignCanvas, for QML. One scale, screen width over canvas width, applies to both axes; the
 * height left over or lacking is split evenly above and below. canvasFrame() joins the two steps,
 * scaling through canvasRect() and then adding the vertical offset.
 */
#include "Canvas.h"

#include "Device.h"

#include <QQmlEngine>

namespace {
bool onPhone()
{
    return Device::idiom() == Device::Idiom::Phone;
}

double canvasWidth()
{
    return onPhone() ? 320.0 : 768.0;
}

// Canvas height over width: 568 / 320 and 1024 / 768.
double canvasFactor()
{
    return onPhone() ? 1.775 : 4.0 / 3.0;
}

QString withSelected(const QString& base, bool selected)
{
    return selected ? base + QStringLiteral("_selected") : base;
}
} // namespace

double canvasVerticalOffset()
{
    const QSizeF screen = Device::bounds();
    // On a 320 x 480 phone the canvas is 320 * 1.775 = 568 points high, so the offset is (480 -
    // 568) / 2 = -44.
    return (screen.height() - screen.width() * canvasFactor()) * 0.5;
}

CanvasPlacement canvasRect(double x, double y, double width, double height)
{
    const double s = Device::bounds().width() / canvasWidth();
    // On a phone 640 points wide s is 2, so (40, 46, 42, 42) gets its centre at (122, 134) and a
    // size of 84 x 84.
    return {s * x + s * width * 0.5, s * y + s * height * 0.5, s * width, s * height};
}

QString pictureFileName(const QString& base, const QString& extension, bool selected)
{
    QString name = withSelected(base, selected);
    if (Device::idiom() == Device::Idiom::Pad)
        name += QStringLiteral("~ipad");
    return name + QLatin1Char('.') + extension;
}

QString assetPictureName(const QString& base, bool selected)
{
    return withSelected(base, selected);
}

DesignCanvas* DesignCanvas::instance()
{
    static DesignCanvas* const canvas = new DesignCanvas;
    return canvas;
}

DesignCanvas* DesignCanvas::create(QQmlEngine*, QJSEngine*)
{
    auto* canvas = instance();
    // Without this the QML engine would take over the singleton and delete it, leaving instance()
    // with a dangling pointer.
    QQmlEngine::setObjectOwnership(canvas, QQmlEngine::CppOwnership);
    return canvas;
}

QString DesignCanvas::idiom() const
{
    return Device::idiomName(Device::idiom());
}

bool DesignCanvas::isPhone() const
{
    return Device::idiom() == Device::Idiom::Phone;
}

bool DesignCanvas::isPad() const
{
    return Device::idiom() == Device::Idiom::Pad;
}

double DesignCanvas::screenWidth() const
{
    return Device::bounds().width();
}

double DesignCanvas::screenHeight() const
{
    return Device::bounds().height();
}

double DesignCanvas::verticalOffset() const
{
    return canvasVerticalOffset();
}

double DesignCanvas::displayScale() const
{
    return Device::displayScale();
}

QRectF canvasFrame(const QRectF& r)
{
    const CanvasPlacement p = canvasRect(r.x(), r.y(), r.width(), r.height());
    // Steps back half a size from the centre to reach the top-left corner.
    return {p.centerX - p.width * 0.5, canvasVerticalOffset() + p.centerY - p.height * 0.5, p.width, p.height};
}

QRectF DesignCanvas::rect(double x, double y, double width, double height) const
{
    return canvasFrame(QRectF(x, y, width, height));
}

QString DesignCanvas::pictureFileName(const QString& base, const QString& extension, bool selected) const
{
    // The leading :: selects the free function; without it this method would call itself
    // endlessly.
    return ::pictureFileName(base, extension, selected);
}

QString DesignCanvas::assetName(const QString& base, bool selected) const
{
    return assetPictureName(base, selected);
}
