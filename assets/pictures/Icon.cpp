// The app's icon: a soundboard cell's cat, meowing on its warm tile, filling the square so that it
// still reads at 16 pixels.
#include "Cat.h"
#include "Pictures.h"

namespace pics {

namespace {

constexpr int kIconUnits = 512;

QImage drawIcon()
{
    QImage image = newImage(kIconUnits, kIconUnits, true);
    QPainter p;
    beginPainter(p, image);
    // The tile, inset so that its shadow and outline stay inside the square.
    const QRectF tileRect(20, 16, kIconUnits - 40, kIconUnits - 44);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tileRect, 104, 104);
    dropShadow(p, tilePath, 10, 0.22);
    fillAndOutline(p, tilePath, tile::warm, 12, shade(tile::warm, 0.62));

    p.save();
    p.setClipPath(tilePath);
    Face face;
    face.fur = furs::ginger();
    face.eyes = Eyes::Dots;
    face.mouth = Mouth::Meow;
    face.eyeScale = 1.15;
    drawHead(p, QPointF(kIconUnits / 2.0, 292), 372, face);
    p.restore();
    p.end();
    return image;
}

}  // namespace

void addAppIcon(std::vector<Output>& out, const QString& name)
{
    // The sizes of the desktop's icon theme; each is drawn at its own pixels.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        out.push_back({QStringLiteral("%1x%1/apps/%2.png").arg(size).arg(name), [size] {
                           const PixelSize pixels(QSize(size, size));
                           return drawIcon();
                       }});
    }
}

}  // namespace pics
