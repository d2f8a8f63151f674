// Shared palette and drawing primitives of the bundle's pictures: one flat style, rounded shapes,
// soft warm outlines.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <vector>

namespace pics {

namespace ink {
inline const QColor outline{0x5B, 0x3A, 0x2E};
inline const QColor darkOutline{0x2B, 0x24, 0x30};
inline const QColor eye{0x3B, 0x2A, 0x22};
inline const QColor white{0xFF, 0xFF, 0xFF};
inline const QColor cream{0xFF, 0xF4, 0xE2};
inline const QColor wall{0xFF, 0xE6, 0xC6};
inline const QColor wallDark{0xF8, 0xD8, 0xB2};
inline const QColor floor{0xE9, 0xB8, 0x86};
inline const QColor floorDark{0xD9, 0xA2, 0x6E};
inline const QColor pink{0xF7, 0xA0, 0x9E};
inline const QColor mouth{0x8E, 0x3B, 0x46};
inline const QColor tongue{0xF4, 0x8F, 0x95};
inline const QColor teal{0x3F, 0xB8, 0xAF};
inline const QColor tealDark{0x2A, 0x8C, 0x86};
inline const QColor sun{0xFF, 0xC8, 0x57};
inline const QColor sunDark{0xE8, 0xA2, 0x2E};
inline const QColor coral{0xEE, 0x6C, 0x5F};
inline const QColor coralDark{0xC9, 0x4C, 0x45};
inline const QColor sky{0x8E, 0xC9, 0xE8};
inline const QColor night{0x6F, 0x6C, 0xB8};
inline const QColor lavender{0xB9, 0xB3, 0xE6};
inline const QColor mint{0x9F, 0xD8, 0xB0};
inline const QColor text{0x4A, 0x30, 0x26};
}  // namespace ink

// Pastel tiles, one per mood.
namespace tile {
inline const QColor warm{0xFF, 0xD6, 0xB0};
inline const QColor sunny{0xFF, 0xE6, 0x9E};
inline const QColor fresh{0xCB, 0xEC, 0xD2};
inline const QColor dusk{0xD9, 0xD6, 0xF3};
inline const QColor cross{0xF8, 0xC4, 0xBE};
inline const QColor rain{0xC9, 0xDB, 0xEA};
}  // namespace tile

// A picture is drawn in its own units: the size given to newImage. While a PixelSize lives on a thread,
// the images made there get its pixels instead and their painters stretch the drawing over them, so
// that one drawing serves every size a picture is written at.
class PixelSize {
public:
    explicit PixelSize(QSize pixels);
    ~PixelSize();
    PixelSize(const PixelSize&) = delete;
    PixelSize& operator=(const PixelSize&) = delete;

private:
    QSize m_previous;
};

QImage newImage(int width, int height, bool alpha);
void beginPainter(QPainter& p, QImage& image);

// Fonts of the pictures: Comfortaa (rounded, friendly) with DejaVu Sans as the fallback.
QFont font(qreal pixelSize, bool bold);

QPainterPath roundedPolygon(const QPolygonF& points, qreal radius);
QPainterPath heartPath(const QRectF& box);
QPainterPath starPath(QPointF centre, qreal outer, qreal inner, int points = 5, qreal rotationDeg = -90);
QPainterPath sparklePath(QPointF centre, qreal size);
QPainterPath notePath(QPointF head, qreal size, bool beamed);
QPainterPath bubblePath(const QRectF& body, QPointF tailTip, qreal tailWidth);
QPainterPath cloudPath(const QRectF& box);
QPainterPath textPath(const QString& text, const QFont& f, QPointF centre);
QPainterPath pawPath(QPointF centre, qreal size);

QPen outlinePen(qreal width, const QColor& c = ink::outline);
QPen linePen(qreal width, const QColor& c = ink::outline);  // round caps and joins

void fillAndOutline(QPainter& p, const QPainterPath& path, const QColor& fill, qreal width,
                    const QColor& line = ink::outline);

// Concentric arcs spreading from `origin` towards `angleDeg` (0 = right, counter-clockwise positive).
void soundWaves(QPainter& p, QPointF origin, qreal angleDeg, int count, qreal firstRadius, qreal step,
                qreal spanDeg, qreal width, const QColor& c);
// A sine line from a to b.
QPainterPath sineLine(QPointF a, QPointF b, qreal amplitude, qreal waves);
QPainterPath zigzagLine(QPointF a, QPointF b, qreal amplitude, int teeth);

// Soft drop shadow: the path filled with a translucent dark colour, offset downwards.
void dropShadow(QPainter& p, const QPainterPath& path, qreal offset, qreal alpha = 0.18);

// Draws `text` wrapped into `box` at the largest pixel size up to `maxSize` that fits.
qreal fitText(QPainter& p, const QRectF& box, const QString& text, qreal maxSize, bool bold, int flags,
              const QColor& c, bool wrap = true);

void yarnBall(QPainter& p, QPointF centre, qreal radius);

QColor shade(const QColor& c, qreal factor);  // < 1 darker, > 1 lighter
QColor mix(const QColor& a, const QColor& b, qreal t);

}  // namespace pics
