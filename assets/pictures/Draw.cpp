/*
 * Turns sizes, points and colours into the images, fonts, paths and pens that the pictures are
 * made of. newImage and beginPainter work as a pair: the first records the drawing's units in a
 * thread-local, the second reads them back to scale the painter, so an image needs its painter
 * begun before the same thread makes the next one. The path functions return geometry without
 * touching a painter, while fillAndOutline, soundWaves, fitText and yarnBall draw at once and
 * leave their own pen or brush set on it.
 */
#include "Draw.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pics {

namespace {
// A default QSize is invalid, which newImage reads as no override. Being per thread, an override
// does not reach pictures drawn on other threads.
thread_local QSize t_pixels;  // the PixelSize in force, if any
thread_local QSize t_units;   // the units of the image made last on this thread
}  // namespace

// Keeping the old value lets scopes nest: a 16x16 inside a 48x48 hands 48x48 back when it ends.
// The object must die on the thread that made it, since both ends touch that thread's own
// t_pixels.
PixelSize::PixelSize(QSize pixels) : m_previous(t_pixels)
{
    t_pixels = pixels;
}

PixelSize::~PixelSize()
{
    t_pixels = m_previous;
}

QImage newImage(int width, int height, bool alpha)
{
    t_units = QSize(width, height);
    // Under a 16x16 PixelSize a 512x512 drawing gets a 16x16 image, while t_units stays 512x512.
    const QSize pixels = t_pixels.isValid() ? t_pixels : t_units;
    QImage image(pixels, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so even a transparent picture needs the fill.
    image.fill(alpha ? QColor(Qt::transparent) : ink::wall);
    return image;
}

void beginPainter(QPainter& p, QImage& image)
{
    p.begin(&image);
    // Width and height scale separately, 16 / 512 = 0.03125 each in the case above, so pixels of
    // another aspect stretch the drawing.
    if (image.size() != t_units)
        p.scale(double(image.width()) / t_units.width(), double(image.height()) / t_units.height());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

namespace {
QString loadedFamily()
{
    // Loaded once from the Debian font package's files so that the pictures never depend on
    // whatever fontconfig would pick.
    static const QString family = [] {
        const QString dir = QStringLiteral("/usr/share/fonts/truetype/comfortaa/");
        QString name;
        // The first file that loads names the family; the bold one is still loaded so that bold
        // text has a real face. A failed load gives a negative id and is passed over.
        for (const char* file : {"Comfortaa-Regular.ttf", "Comfortaa-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(dir + QLatin1String(file));
            if (id >= 0 && name.isEmpty())
                name = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        return name.isEmpty() ? QStringLiteral("DejaVu Sans") : name;
    }();
    return family;
}
}  // namespace

QFont font(qreal pixelSize, bool bold)
{
    QFont f(loadedFamily());
    // QFont takes whole pixel sizes above zero, so 10.4 becomes 10 and 0.3 becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPainterPath roundedPolygon(const QPolygonF& pts, qreal radius)
{
    QPainterPath path;
    const int n = int(pts.size());
    if (n < 3)
        return path;
    // Steps d from one point towards another; two equal points give the start back instead of
    // dividing by zero.
    auto along = [](QPointF from, QPointF to, qreal d) {
        const QPointF v = to - from;
        const qreal len = std::hypot(v.x(), v.y());
        return len <= 0 ? from : from + v * (d / len);
    };
    auto cornerPoints = [&](int i) {
        const QPointF prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        const qreal lp = std::hypot((prev - cur).x(), (prev - cur).y());
        const qreal ln = std::hypot((next - cur).x(), (next - cur).y());
        // Half of each adjoining edge is the limit, so neighbouring corners cannot overlap: with
        // radius 8 on an edge of 10, both ends are cut at 5.
        const qreal r = std::min({radius, lp / 2, ln / 2});
        return std::pair{along(cur, prev, r), along(cur, next, r)};
    };
    path.moveTo(cornerPoints(0).second);
    // The path starts just past corner 0, so the loop runs to k = n, where i wraps to 0 and that
    // corner is rounded last.
    for (int k = 1; k <= n; ++k) {
        const int i = k % n;
        auto [a, b] = cornerPoints(i);
        path.lineTo(a);
        path.quadTo(pts[i], b);
    }
    path.closeSubpath();
    return path;
}

QPainterPath heartPath(const QRectF& r)
{
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height(), cx = r.center().x();
    QPainterPath p;
    // Starts at the notch, runs down the left side to the tip and back up the right. The
    // right-hand numbers mirror the left (0.05 with 0.95, -0.03 with 1.03), so change them in
    // pairs.
    p.moveTo(cx, y + h * 0.27);
    p.cubicTo(cx - w * 0.06, y + h * 0.02, x - w * 0.03, y + h * 0.0, x + w * 0.01, y + h * 0.36);
    p.cubicTo(x + w * 0.05, y + h * 0.62, cx - w * 0.22, y + h * 0.80, cx, y + h);
    p.cubicTo(cx + w * 0.22, y + h * 0.80, x + w * 0.95, y + h * 0.62, x + w * 0.99, y + h * 0.36);
    p.cubicTo(x + w * 1.03, y + h * 0.0, cx + w * 0.06, y + h * 0.02, cx, y + h * 0.27);
    p.closeSubpath();
    return p;
}

QPainterPath starPath(QPointF c, qreal outer, qreal inner, int points, qreal rotationDeg)
{
    QPolygonF poly;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between the two radii, 180 / points degrees apart. With 5 points from
        // -90 the first outer corner is straight up, as y grows downwards, and the next inner one
        // lies at -54.
        const qreal a = (rotationDeg + i * 180.0 / points) * std::numbers::pi / 180.0;
        const qreal r = (i % 2 == 0) ? outer : inner;
        poly << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return roundedPolygon(poly, outer * 0.12);
}

QPainterPath sparklePath(QPointF c, qreal s)
{
    QPainterPath p;
    // The control points sit this close to the centre to pull the sides inwards: for s = 100 the
    // side from top to right passes 32 right of and 32 above the centre.
    const qreal k = 0.14 * s;
    p.moveTo(c.x(), c.y() - s);
    p.quadTo(c.x() + k, c.y() - k, c.x() + s, c.y());
    p.quadTo(c.x() + k, c.y() + k, c.x(), c.y() + s);
    p.quadTo(c.x() - k, c.y() + k, c.x() - s, c.y());
    p.quadTo(c.x() - k, c.y() - k, c.x(), c.y() - s);
    p.closeSubpath();
    return p;
}

QPainterPath notePath(QPointF head, qreal s, bool beamed)
{
    auto noteHead = [s](QPointF c) {
        QPainterPath e;
        e.addEllipse(QPointF(0, 0), s * 0.62, s * 0.45);
        QTransform t;
        // QTransform applies the last call first, so the ellipse is tilted about the origin and
        // then moved to its place.
        t.translate(c.x(), c.y());
        t.rotate(-22);
        return t.map(e);
    };
    const qreal stem = s * 0.2, tall = s * 2.6;
    QPainterPath p = noteHead(head);
    const QPointF top(head.x() + s * 0.5, head.y() - tall);
    QPainterPath stemPath;
    stemPath.addRect(QRectF(head.x() + s * 0.5 - stem, top.y(), stem, tall));
    p = p.united(stemPath);
    if (beamed) {
        const QPointF head2 = head + QPointF(s * 1.9, -s * 0.35);
        p = p.united(noteHead(head2));
        QPainterPath stem2;
        // Shifting the top by the same 0.35 s as the second head keeps both stems equally long and
        // gives the beam its slope.
        stem2.addRect(QRectF(head2.x() + s * 0.5 - stem, top.y() - s * 0.35, stem, tall));
        p = p.united(stem2);
        QPolygonF beam;
        beam << QPointF(top.x() - stem, top.y()) << QPointF(head2.x() + s * 0.5, top.y() - s * 0.35)
             << QPointF(head2.x() + s * 0.5, top.y() - s * 0.35 + s * 0.5)
             << QPointF(top.x() - stem, top.y() + s * 0.5);
        QPainterPath beamPath;
        beamPath.addPolygon(beam);
        beamPath.closeSubpath();
        p = p.united(beamPath);
    } else {
        QPainterPath flag;
        flag.moveTo(top.x() - stem, top.y());
        flag.cubicTo(top.x() + s * 0.2, top.y() + s * 0.5, top.x() + s * 1.1, top.y() + s * 0.6,
                     top.x() + s * 0.7, top.y() + s * 1.5);
        flag.cubicTo(top.x() + s * 0.8, top.y() + s * 0.9, top.x() + s * 0.3, top.y() + s * 0.75,
                     top.x() - stem, top.y() + s * 0.7);
        flag.closeSubpath();
        p = p.united(flag);
    }
    // Merges the overlapping parts into one contour, so an outline does not show seams inside the
    // note.
    return p.simplified();
}

QPainterPath bubblePath(const QRectF& body, QPointF tip, qreal tailWidth)
{
    QPainterPath p;
    const qreal r = std::min(body.width(), body.height()) * 0.45;
    p.addRoundedRect(body, r, r);
    // The tail leaves the body from its point nearest the tip.
    const QPointF c = body.center();
    const QPointF d = tip - c;
    const qreal len = std::hypot(d.x(), d.y());
    // Unit normal to the line from centre to tip; the tip must differ from the centre, as their
    // distance is the divisor. For centre (100, 100), tip (100, 200) and width 20, the tail starts
    // between (90, 135) and (110, 135), which has to lie inside the body for the two to join.
    const QPointF n(-d.y() / len, d.x() / len);
    QPainterPath tail;
    tail.moveTo(c + n * tailWidth * 0.5 + d * 0.35);
    tail.quadTo(c + d * 0.8 + n * tailWidth * 0.15, tip);
    tail.quadTo(c + d * 0.6 - n * tailWidth * 0.2, c - n * tailWidth * 0.5 + d * 0.35);
    tail.closeSubpath();
    return p.united(tail).simplified();
}

QPainterPath cloudPath(const QRectF& b)
{
    QPainterPath p;
    const qreal w = b.width(), h = b.height();
    p.addRoundedRect(QRectF(b.x(), b.y() + h * 0.45, w, h * 0.55), h * 0.27, h * 0.27);
    QPainterPath c1, c2, c3;
    // The puffs take their radii from the height alone, so a wider box spreads them without
    // flattening them. The middle one reaches the top of the box: 0.38 - 0.38 = 0.
    c1.addEllipse(QPointF(b.x() + w * 0.3, b.y() + h * 0.52), h * 0.3, h * 0.3);
    c2.addEllipse(QPointF(b.x() + w * 0.56, b.y() + h * 0.38), h * 0.38, h * 0.38);
    c3.addEllipse(QPointF(b.x() + w * 0.78, b.y() + h * 0.58), h * 0.25, h * 0.25);
    return p.united(c1).united(c2).united(c3).simplified();
}

QPainterPath textPath(const QString& text, const QFont& f, QPointF centre)
{
    QPainterPath p;
    p.addText(0, 0, f, text);
    // Centres the glyph outlines themselves, not the font's line box, so unused ascent or descent
    // does not push the text off centre.
    const QRectF br = p.boundingRect();
    p.translate(centre - br.center());
    return p;
}

QPainterPath pawPath(QPointF c, qreal s)
{
    QPainterPath p;
    QPainterPath pad;
    pad.moveTo(c.x(), c.y() - s * 0.05);
    pad.cubicTo(c.x() + s * 0.35, c.y() - s * 0.08, c.x() + s * 0.52, c.y() + s * 0.42, c.x() + s * 0.22,
                c.y() + s * 0.5);
    pad.cubicTo(c.x() + s * 0.1, c.y() + s * 0.53, c.x() - s * 0.1, c.y() + s * 0.53, c.x() - s * 0.22,
                c.y() + s * 0.5);
    pad.cubicTo(c.x() - s * 0.52, c.y() + s * 0.42, c.x() - s * 0.35, c.y() - s * 0.08, c.x(),
                c.y() - s * 0.05);
    p.addPath(pad);
    // Offsets in units of s. The toes stay clear of the pad and of each other, because the path's
    // default odd-even fill would turn an overlap into a hole.
    const QPointF toes[] = {{-0.44, -0.2}, {-0.17, -0.42}, {0.17, -0.42}, {0.44, -0.2}};
    for (const QPointF& t : toes)
        p.addEllipse(c + t * s, s * 0.14, s * 0.18);
    return p;
}

QPen outlinePen(qreal width, const QColor& c)
{
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QPen linePen(qreal width, const QColor& c)
{
    return outlinePen(width, c);
}

void fillAndOutline(QPainter& p, const QPainterPath& path, const QColor& fill, qreal width, const QColor& line)
{
    p.setBrush(fill);
    // A QPen of width 0 still draws a hairline, so no outline needs NoPen. A wider one straddles
    // the path, half of it outside.
    p.setPen(width > 0 ? outlinePen(width, line) : QPen(Qt::NoPen));
    p.drawPath(path);
}

void soundWaves(QPainter& p, QPointF o, qreal angleDeg, int count, qreal r0, qreal step, qreal span,
                qreal width, const QColor& c)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(linePen(width, c));
    for (int i = 0; i < count; ++i) {
        const qreal r = r0 + step * i;
        const QRectF rect(o.x() - r, o.y() - r, 2 * r, 2 * r);
        QPainterPath arc;
        // The span is centred on the angle: 60 degrees around 0 runs from -30 to 30. Without
        // arcMoveTo, arcTo would first draw a line to the arc's start.
        arc.arcMoveTo(rect, angleDeg - span / 2);
        arc.arcTo(rect, angleDeg - span / 2, span);
        p.drawPath(arc);
    }
}

QPainterPath sineLine(QPointF a, QPointF b, qreal amplitude, qreal waves)
{
    QPainterPath path;
    const QPointF d = b - a;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF n(-d.y() / len, d.x() / len);
    // Gives 24 segments per wave and never fewer than 24 in all. Whole and half waves end on b;
    // 1.25 waves end one amplitude beside it.
    const int steps = std::max(24, int(waves * 24));
    for (int i = 0; i <= steps; ++i) {
        const qreal t = qreal(i) / steps;
        const QPointF pt = a + d * t + n * (amplitude * std::sin(2 * std::numbers::pi * waves * t));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    return path;
}

QPainterPath zigzagLine(QPointF a, QPointF b, qreal amplitude, int teeth)
{
    QPainterPath path;
    const QPointF d = b - a;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF n(-d.y() / len, d.x() / len);
    path.moveTo(a);
    // The inner points lie at equal steps on alternating sides: 2 teeth give offsets at 1/4, 1/2
    // and 3/4 of the way, then b itself.
    for (int i = 1; i < teeth * 2; ++i) {
        const qreal t = qreal(i) / (teeth * 2);
        path.lineTo(a + d * t + n * ((i % 2) ? amplitude : -amplitude));
    }
    path.lineTo(b);
    return path;
}

void dropShadow(QPainter& p, const QPainterPath& path, qreal offset, qreal alpha)
{
    p.save();
    p.setPen(Qt::NoPen);
    QColor c(0x5B, 0x3A, 0x2E);
    c.setAlphaF(float(alpha));
    p.setBrush(c);
    // Call this before drawing the shape, which then covers all but the lower rim of the shadow.
    p.drawPath(path.translated(0, offset));
    p.restore();
}

qreal fitText(QPainter& p, const QRectF& box, const QString& text, qreal maxSize, bool bold, int flags,
              const QColor& c, bool wrap)
{
    if (wrap)
        flags |= Qt::TextWordWrap;
    qreal size = maxSize;
    // Shrinks by 4% until the text fits. Since font() rounds, neighbouring steps can test the same
    // font, as 10 and 9.6 do. If nothing above 4 fits, the text is drawn at the size reached and
    // may overflow.
    for (; size > 4; size *= 0.96) {
        const QFontMetricsF fm(font(size, bold));
        const QRectF need = fm.boundingRect(box, flags, text);
        if (need.width() <= box.width() && need.height() <= box.height())
            break;
    }
    p.setFont(font(size, bold));
    p.setPen(c);
    p.drawText(box, flags, text);
    return size;
}

void yarnBall(QPainter& p, QPointF c, qreal r)
{
    QPainterPath thread;
    // The thread starts 0.99 r from the centre and is drawn first, so the ball hides its end. It
    // runs out to 2.8 r on the right, which needs room in the picture.
    thread.moveTo(c + QPointF(r * 0.7, r * 0.7));
    thread.cubicTo(c + QPointF(r * 1.6, r * 1.1), c + QPointF(r * 2.0, r * 0.2), c + QPointF(r * 2.8, r * 0.9));
    p.setBrush(Qt::NoBrush);
    p.setPen(linePen(r * 0.08, ink::coralDark));
    p.drawPath(thread);
    QPainterPath ball;
    ball.addEllipse(c, r, r);
    fillAndOutline(p, ball, ink::coral, r * 0.07, ink::coralDark);
    p.save();
    // The strands end at x = -r and r, mostly outside the circle; the clip trims them and the
    // restore lifts it.
    p.setClipPath(ball);
    p.setPen(linePen(r * 0.06, ink::coralDark));
    for (int i = -2; i <= 2; ++i) {
        QPainterPath arc;
        arc.moveTo(c + QPointF(-r, i * r * 0.35 - r * 0.3));
        arc.quadTo(c + QPointF(0, i * r * 0.35 + r * 0.4), c + QPointF(r, i * r * 0.35 - r * 0.5));
        p.drawPath(arc);
    }
    p.restore();
}

QColor shade(const QColor& c, qreal f)
{
    if (f <= 1)
        return QColor::fromRgbF(float(c.redF() * f), float(c.greenF() * f), float(c.blueF() * f), c.alphaF());
    // Above 1 the excess is the share of white: 1.25 goes a quarter of the way, and 2 or more
    // gives white. Alpha moves towards opaque too, whereas darkening keeps it.
    return mix(c, Qt::white, std::min<qreal>(1, f - 1));
}

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    // A t of 0 gives a and 1 gives b: channels 0.2 and 0.6 at t = 0.25 make 0.3.
    const float u = float(t), v = float(1 - t);
    return QColor::fromRgbF(a.redF() * v + b.redF() * u, a.greenF() * v + b.greenF() * u,
                            a.blueF() * v + b.blueF() * u, a.alphaF() * v + b.alphaF() * u);
}

}  // namespace pics
