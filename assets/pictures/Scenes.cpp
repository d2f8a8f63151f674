// The two full-screen pictures: the home screen's backdrop and the startled cat of the shake.
#include "Cat.h"
#include "Pictures.h"

#include <QRandomGenerator>

#include <cmath>
#include <numbers>

namespace pics {

namespace {

// Both are fitted to the screen's height: 2800 pixels cover the tallest phone (932 points at 3x)
// and the largest tablet (1366 points at 2x). They are 3:4 so that a tablet is covered edge to edge;
// a phone shows the middle and crops the sides, so everything that matters stays in the middle.
constexpr int kFullW = 2100;
// Many distances below are plain pixels of this canvas, such as the paw spacing of 250 or the
// cat's centre at y = 1250, while others are shares of w and h. Changing the size here moves the
// two kinds against each other.
constexpr int kFullH = 2800;

// Rows lie 0.8 of the spacing apart and odd rows are shifted by half a spacing, so the paws stand
// in a brick pattern. With spacing 250 the rows fall at y = 125, 325, 525 and so on.
void pawWallpaper(QPainter& p, const QRectF& area, qreal spacing, const QColor& colour)
{
    // The generator is local, so a picture drawn again at another size gets the same angles. It is
    // read once per paw, row by row: one paw more in an early row changes the tilt of those after
    // it.
    QRandomGenerator rng(7);  // fixed seed: the same wallpaper at every build
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    int row = 0;
    for (qreal y = area.top() + spacing * 0.5; y < area.bottom(); y += spacing * 0.8, ++row) {
        for (qreal x = area.left() + (row % 2 ? spacing * 0.5 : 0); x < area.right() + spacing; x += spacing) {
            p.save();
            p.translate(x, y);
            // bounded(50) yields 0 to 49, so the tilt runs from -25 to 24 degrees. The paw is
            // drawn around the origin after the translation and therefore turns about its own
            // place.
            p.rotate(-25 + rng.bounded(50));
            p.drawPath(pawPath(QPointF(0, 0), spacing * 0.22));
            p.restore();
        }
    }
}

void pennants(QPainter& p, qreal w)
{
    // A garland across the very top, above every control.
    QPainterPath string;
    // Both ends lie 20 pixels outside the canvas, so they are not seen. The curve reaches only
    // halfway to its control point: in the middle it hangs at y = 115, not 190.
    string.moveTo(-20, 40);
    string.quadTo(w / 2, 190, w + 20, 40);
    const QColor colours[] = {ink::coral, ink::sun, ink::teal, ink::lavender, ink::mint};
    const int n = 15;
    for (int i = 0; i < n; ++i) {
        // A flag takes the middle 70% of its fifteenth of the string, which leaves gaps between
        // neighbours. The first runs from 0.01 to about 0.057, the last ends at 0.99, so both
        // values stay within the 0 to 1 that pointAtPercent accepts.
        const qreal t0 = (i + 0.15) / n, t1 = (i + 0.85) / n;
        const QPointF a = string.pointAtPercent(t0), b = string.pointAtPercent(t1);
        const QPointF mid = (a + b) / 2 + QPointF(0, 95);
        QPolygonF flag;
        flag << a << b << mid;
        fillAndOutline(p, roundedPolygon(flag, 10), colours[i % 5], 7, shade(colours[i % 5], 0.62));
    }
    // drawPath also fills an open curve if a brush is set, so the brush is cleared. The string
    // comes last and covers the upper edges of the flags.
    p.setBrush(Qt::NoBrush);
    p.setPen(linePen(8, ink::outline));
    p.drawPath(string);
}

// `base` is the middle of the pot's bottom edge, and `h` sets the unit rather than the exact
// height: with h = 700 the unit is 70, and the longest leaf ends about 12.2 units, some 850
// pixels, above the base.
void pottedPlant(QPainter& p, QPointF base, qreal h, bool mirror)
{
    p.save();
    p.translate(base);
    // Flipping after the translation mirrors the plant about its own base. The leaf angles are
    // lopsided (-32 to 38 degrees), so the two plants lean in opposite directions.
    if (mirror)
        p.scale(-1, 1);
    const qreal s = h / 10;
    // Leaves: long rounded blades fanning out.
    const qreal angles[] = {-32, -16, -4, 10, 24, 38};
    const qreal lengths[] = {6.4, 8.6, 9.6, 8.8, 7.2, 5.6};
    for (int i = 0; i < 6; ++i) {
        p.save();
        // The leaves grow from a point 2.6 units up, below the pot's top edge at 3. The pot is
        // painted after them and hides where they meet.
        p.translate(0, -2.6 * s);
        p.rotate(angles[i]);
        QPainterPath leaf;
        const qreal L = lengths[i] * s;
        leaf.moveTo(0, 0);
        leaf.cubicTo(0.8 * s, -L * 0.3, 0.7 * s, -L * 0.8, 0, -L);
        leaf.cubicTo(-0.7 * s, -L * 0.8, -0.8 * s, -L * 0.3, 0, 0);
        fillAndOutline(p, leaf, i % 2 ? ink::mint : QColor(0x7C, 0xC4, 0x95), 0.14 * s, QColor(0x3E, 0x7D, 0x5A));
        p.setPen(linePen(0.1 * s, QColor(0x3E, 0x7D, 0x5A)));
        p.drawLine(QPointF(0, -0.2 * s), QPointF(0, -L * 0.8));
        p.restore();
    }
    QPolygonF pot;
    pot << QPointF(-1.7 * s, -3.0 * s) << QPointF(1.7 * s, -3.0 * s) << QPointF(1.3 * s, 0) << QPointF(-1.3 * s, 0);
    fillAndOutline(p, roundedPolygon(pot, 0.3 * s), ink::coral, 0.14 * s, ink::coralDark);
    QPainterPath rim;
    rim.addRoundedRect(QRectF(-1.9 * s, -3.3 * s, 3.8 * s, 0.8 * s), 0.3 * s, 0.3 * s);
    fillAndOutline(p, rim, shade(ink::coral, 1.12), 0.14 * s, ink::coralDark);
    p.restore();
}

// A cat asleep on the floor, curled into a loaf.
void sleepingCat(QPainter& p, QPointF base, qreal w)
{
    const Fur fur = furs::grey();
    QPainterPath body;
    // The corner radius is half the height, so the ends are full half circles. `base` is the
    // middle of the underside.
    body.addRoundedRect(QRectF(base.x() - w * 0.5, base.y() - w * 0.36, w, w * 0.36), w * 0.18, w * 0.18);
    QPainterPath tail;
    tail.moveTo(base + QPointF(w * 0.42, -w * 0.08));
    tail.cubicTo(base + QPointF(w * 0.6, -w * 0.02), base + QPointF(w * 0.2, w * 0.02), base + QPointF(-w * 0.05, -w * 0.03));
    p.setBrush(Qt::NoBrush);
    fillAndOutline(p, body, fur.base, w * 0.016, fur.line);
    // The tail is stroked twice along one path: the darker fur on top is narrower and leaves a rim
    // of 0.015 w on each side, 5.4 pixels at w = 360.
    p.setPen(QPen(fur.line, w * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(tail);
    p.setPen(QPen(fur.dark, w * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(tail);
    Face f;
    f.fur = fur;
    f.eyes = Eyes::Closed;
    f.mouth = Mouth::Smile;
    f.tilt = -8;
    drawHead(p, base + QPointF(-w * 0.36, -w * 0.3), w * 0.42, f);
    // Little sleep marks: three rising bubbles.
    p.setPen(outlinePen(w * 0.012, ink::night));
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(base + QPointF(-w * 0.1 + i * w * 0.09, -w * (0.5 + i * 0.1)), w * (0.02 + i * 0.012),
                      w * (0.02 + i * 0.012));
}

// Painted from back to front: wallpaper, plants, cushion, floor, then what lies on the floor.
// Reordering these steps changes what hides what.
QImage backdrop()
{
    QImage image = newImage(kFullW, kFullH, false);
    QPainter p;
    beginPainter(p, image);
    const qreal w = kFullW, h = kFullH;
    image.fill(ink::wall);
    pawWallpaper(p, QRectF(0, 0, w, h * 0.9), 250, QColor(0xFA, 0xDD, 0xBA));

    // Plants in the corners, half hidden behind the cushion (only tablets show them).
    pottedPlant(p, QPointF(w * 0.04, h * 0.905 + 70), 700, false);
    pottedPlant(p, QPointF(w * 0.96, h * 0.905 + 70), 620, true);

    // A soft cushion behind the soundboard.
    QPainterPath cushion;
    cushion.addRoundedRect(QRectF(w * 0.055, h * 0.43, w * 0.89, h * 0.455), 110, 110);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xF1, 0xDE));
    p.drawPath(cushion);
    p.setBrush(Qt::NoBrush);
    QPen stitch(QColor(0xF1, 0xCF, 0xA8), 10, Qt::DashLine, Qt::RoundCap);
    p.setPen(stitch);
    QPainterPath inner;
    // The seam runs 30 pixels inside the cushion, hence 60 less in width and height.
    inner.addRoundedRect(QRectF(w * 0.055 + 30, h * 0.43 + 30, w * 0.89 - 60, h * 0.455 - 60), 84, 84);
    p.drawPath(inner);

    // Floor.
    const qreal floorY = h * 0.905;
    p.setPen(Qt::NoPen);
    p.setBrush(ink::floor);
    p.drawRect(QRectF(0, floorY, w, h - floorY));
    p.setBrush(ink::floorDark);
    p.drawRect(QRectF(0, floorY, w, 18));
    p.setPen(linePen(8, QColor(0xDD, 0xA8, 0x76)));
    for (qreal x = 90; x < w; x += 340)
        p.drawLine(QPointF(x, floorY + 80), QPointF(x + 150, floorY + 80));
    // This row starts 170 pixels after the first, half of the 340 step, so the board marks are
    // staggered.
    for (qreal x = 260; x < w; x += 340)
        p.drawLine(QPointF(x, floorY + 190), QPointF(x + 150, floorY + 190));

    yarnBall(p, QPointF(w * 0.33, h * 0.955), 82);
    sleepingCat(p, QPointF(w * 0.62, h * 0.985), 360);
    pennants(p, w);
    // Painting ends before the return, so no painter is active on the image when it is handed
    // over.
    p.end();
    return image;
}

QImage startledCat()
{
    QImage image = newImage(kFullW, kFullH, false);
    QPainter p;
    beginPainter(p, image);
    const QPointF c(kFullW / 2.0, 1250);
    image.fill(ink::sun);
    // Rays bursting from behind the cat.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xDD, 0x8A));
    // Steps of two 15-degree slices give twelve rays with equally wide gaps: 0 to 15 degrees, 30
    // to 45, and so on.
    for (int i = 0; i < 24; i += 2) {
        QPainterPath ray;
        ray.moveTo(c);
        const qreal a0 = i * 15 * std::numbers::pi / 180, a1 = (i + 1) * 15 * std::numbers::pi / 180;
        // The farthest corner is about 1870 pixels from the centre, so a length of 3000 keeps the
        // rays' outer ends off the canvas.
        ray.lineTo(c + QPointF(std::cos(a0), std::sin(a0)) * 3000);
        ray.lineTo(c + QPointF(std::cos(a1), std::sin(a1)) * 3000);
        ray.closeSubpath();
        p.drawPath(ray);
    }
    fillAndOutline(p, starPath(c, 900, 700, 18), QColor(0xFF, 0xF4, 0xC9), 0);

    Face f;
    f.fur = furs::ginger();
    f.eyes = Eyes::Wide;
    f.mouth = Mouth::SmallO;
    f.ears = Ears::Perk;
    f.spiky = true;
    f.blush = false;
    f.eyeScale = 1.15;

    // Body with its paws flung up.
    const Fur& fur = f.fur;
    QPainterPath torso;
    torso.moveTo(c + QPointF(-430, 300));
    torso.cubicTo(c + QPointF(-620, 900), c + QPointF(-700, 1500), c + QPointF(-650, 1700));
    // The lower edge lies at y = 2950, below the canvas, so the body runs out of the picture
    // without a closing line.
    torso.lineTo(c + QPointF(650, 1700));
    torso.cubicTo(c + QPointF(700, 1500), c + QPointF(620, 900), c + QPointF(430, 300));
    torso.closeSubpath();
    fillAndOutline(p, torso, fur.base, 40, fur.line);
    p.setPen(Qt::NoPen);
    p.setBrush(fur.light);
    p.drawEllipse(c + QPointF(0, 1050), 300, 520);
    for (int s : {-1, 1}) {
        QPainterPath arm;
        arm.moveTo(c + QPointF(s * 420, 760));
        arm.cubicTo(c + QPointF(s * 700, 650), c + QPointF(s * 760, 420), c + QPointF(s * 700, 180));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(fur.line, 250, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(arm);
        p.setPen(QPen(fur.base, 170, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(arm);
        // Paw pads facing us.
        const QPointF paw = c + QPointF(s * 700, 150);
        QPainterPath palm;
        palm.addEllipse(paw, 150, 135);
        fillAndOutline(p, palm, fur.light, 36, fur.line);
        fillAndOutline(p, pawPath(paw + QPointF(0, 10), 190), ink::pink, 0);
    }
    drawHead(p, c, 1250, f);

    // Shock marks.
    p.setPen(linePen(46, ink::coral));
    for (int s : {-1, 1})
        for (int i = 0; i < 3; ++i) {
            // The angles are -130, -102 and -74 degrees, upwards because y grows downwards.
            // Mirrored by `s`, they make six marks over the head between -130 and -50 degrees.
            const qreal a = (-130 + i * 28) * std::numbers::pi / 180;
            const QPointF dir(s * std::cos(a), std::sin(a));
            p.drawLine(c + QPointF(0, -150) + dir * 880, c + QPointF(0, -150) + dir * 1040);
        }
    p.end();
    return image;
}

}  // namespace

// The functions are stored here, not called. gen_pictures calls them later from several threads,
// once for the full picture and once per drawn size, so they must not share changeable state.
void addScenes(std::vector<Output>& out)
{
    // The two frames stay empty because ScreenHeight does not read them; the proportions give the
    // width. A phone 812 points high at 3x asks for 2436 pixels, and so for 1827 in width.
    const Placement fullScreen{Placement::Fit::ScreenHeight, {}, {}, Everywhere, QSizeF(kFullW, kFullH)};
    out.push_back({QStringLiteral("Assets/home_screen_blank.jpg"), backdrop, fullScreen});
    out.push_back({QStringLiteral("Assets/easter_egg.jpg"), startledCat, fullScreen});
}

}  // namespace pics
