// Buttons of the home screen and small pictures of the cross-promotion panel.
#include "Cat.h"
#include "Pictures.h"

namespace pics {

namespace {

// The arrows and the record button are 82-84x52 units on a phone and 208-209x90 on other devices
// (at most 339x210 and 558x240 pixels): 600x300 covers both with an aspect between the two.
constexpr int kButtonW = 600;
// The aspect of 2.0 lies between 82/52, about 1.58, and 209/90, about 2.32, so stretching distorts
// the picture moderately in both directions.
constexpr int kButtonH = 300;
// The two top buttons are 42-44 units square on a phone and 70 on other devices (at most 187 pixels).
constexpr int kBadge = 192;

// What pill() has drawn, after the shift for its state, so that callers centre their symbol on the
// plate where it really lies.
struct Plate {
    QRectF rect;
    QPainterPath path;
};

// A raised pill; pressed, it sits down on its shadow.
Plate pill(QPainter& p, QRectF area, const QColor& fill, bool pressed, qreal lineWidth = 9)
{
    // Top and bottom move together, so the plate keeps its size. For the buttons' area, y 10 to
    // 274, the raised plate spans 10 to 258 and the pressed one 22 to 270; bottom edge plus lift
    // is 274 both times.
    const qreal lift = pressed ? 4 : 16;
    const QRectF r = area.adjusted(0, 16 - lift, 0, -lift);
    QPainterPath path;
    // A radius of half the height turns both ends into semicircles.
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    dropShadow(p, path, lift, 0.24);
    fillAndOutline(p, path, pressed ? shade(fill, 0.82) : fill, lineWidth, shade(fill, 0.55));
    if (!pressed) {
        QPainterPath shine;
        // All insets scale with the height: a plate 248 high gets a highlight about 52 high,
        // starting 17 below its top edge.
        const QRectF s = r.adjusted(r.height() * 0.3, r.height() * 0.07, -r.height() * 0.3, -r.height() * 0.72);
        shine.addRoundedRect(s, s.height() / 2, s.height() / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 52));
        p.drawPath(shine);
    } else {
        p.save();
        p.setClipPath(path);
        // An oversized rectangle minus the plate moved down by 8% of its height, about 20 pixels
        // at 248, leaves a shaded strip along the top. The clip is needed because the rest of that
        // rectangle lies outside the plate.
        QPainterPath inner;
        inner.addRect(r.adjusted(-60, -60, 60, 60));
        inner = inner.subtracted(path.translated(0, r.height() * 0.08));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3A, 0x25, 0x1C, 70));
        p.drawPath(inner);
        p.restore();
    }
    return {r, path};
}

QImage arrow(bool right, bool pressed)
{
    QImage image = newImage(kButtonW, kButtonH, true);
    QPainter p;
    beginPainter(p, image);
    const Plate plate = pill(p, QRectF(12, 10, kButtonW - 24, kButtonH - 36), ink::teal, pressed);
    // The symbol follows the plate, which is already 12 lower when pressed, and sinks 6 more.
    const QPointF c = plate.rect.center() + QPointF(0, pressed ? 6 : 0);
    const qreal s = pressed ? 0.94 : 1.0;
    p.translate(c);
    // A negative x scale mirrors the right arrow into the left one, paw included. The origin was
    // moved to the centre first, so the mirrored shape stays in place.
    p.scale(right ? s : -s, s);
    // A chunky rounded arrow with a paw on its tail.
    QPolygonF shape;
    shape << QPointF(-110, -34) << QPointF(20, -34) << QPointF(20, -86) << QPointF(128, 0) << QPointF(20, 86)
          << QPointF(20, 34) << QPointF(-110, 34);
    const QPainterPath a = roundedPolygon(shape, 20);
    dropShadow(p, a, 8, 0.16);
    fillAndOutline(p, a, Qt::white, 9, ink::tealDark);
    fillAndOutline(p, pawPath(QPointF(-58, 4), 50), ink::teal, 0);
    // The painter outlives the return statement's use of the image, so it is ended explicitly; a
    // QImage must not be handed on while it is being painted.
    p.end();
    return image;
}

// All measures are fractions of s. The figure reaches 0.95 s above c but only about 0.83 s below
// it, stroke included, which is why callers pass a point 8 below the plate's centre.
void microphone(QPainter& p, QPointF c, qreal s, const QColor& colour)
{
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(c.x() - 0.32 * s, c.y() - 0.95 * s, 0.64 * s, 1.15 * s), 0.32 * s, 0.32 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(capsule);
    QPainterPath holder;
    holder.moveTo(c.x() - 0.55 * s, c.y() - 0.25 * s);
    holder.cubicTo(c.x() - 0.55 * s, c.y() + 0.55 * s, c.x() + 0.55 * s, c.y() + 0.55 * s, c.x() + 0.55 * s,
                   c.y() - 0.25 * s);
    // The cradle's curve is lowest at 0.35 s, halfway between its ends, so a stem starting at 0.37
    // s joins it within the stroke width.
    holder.moveTo(c.x(), c.y() + 0.37 * s);
    holder.lineTo(c.x(), c.y() + 0.72 * s);
    holder.moveTo(c.x() - 0.32 * s, c.y() + 0.75 * s);
    holder.lineTo(c.x() + 0.32 * s, c.y() + 0.75 * s);
    p.setBrush(Qt::NoBrush);
    p.setPen(linePen(0.16 * s, colour));
    p.drawPath(holder);
}

enum class Record { Idle, Active, Stop };

QImage recordButton(Record kind, bool pressed)
{
    QImage image = newImage(kButtonW, kButtonH, true);
    QPainter p;
    beginPainter(p, image);
    const QRectF area(12, 10, kButtonW - 24, kButtonH - 36);
    const QColor fill = kind == Record::Idle ? ink::coral : kind == Record::Active ? QColor(0xE2, 0x3E, 0x4B) : ink::night;
    const Plate plate = pill(p, area, fill, pressed);
    const QPointF c = plate.rect.center() + QPointF(0, pressed ? 4 : 0);
    switch (kind) {
    case Record::Idle:
        microphone(p, c + QPointF(0, 8), 92, Qt::white);
        break;
    case Record::Active: {
        // Listening: a bright ring inside the pill, the microphone and sound coming in.
        QPainterPath ring;
        // The ring's radius is half its own height, (248 - 44) / 2 = 102, not the plate's 124,
        // which keeps it parallel to the pill's edge.
        ring.addRoundedRect(plate.rect.adjusted(22, 22, -22, -22), (plate.rect.height() - 44) / 2,
                            (plate.rect.height() - 44) / 2);
        p.setBrush(Qt::NoBrush);
        p.setPen(outlinePen(8, QColor(255, 255, 255, 170)));
        p.drawPath(ring);
        microphone(p, c + QPointF(0, 8), 88, Qt::white);
        // The two calls mirror each other about the microphone: offset and direction change, the
        // other values must stay equal.
        soundWaves(p, c + QPointF(-40, -6), 180, 3, 62, 30, 70, 12, Qt::white);
        soundWaves(p, c + QPointF(40, -6), 0, 3, 62, 30, 70, 12, Qt::white);
        break;
    }
    case Record::Stop: {
        QPainterPath square;
        square.addRoundedRect(QRectF(c.x() - 62, c.y() - 62, 124, 124), 26, 26);
        dropShadow(p, square, 6, 0.2);
        fillAndOutline(p, square, Qt::white, 0);
        soundWaves(p, c, 180, 2, 110, 34, 60, 11, QColor(255, 255, 255, 190));
        soundWaves(p, c, 0, 2, 110, 34, 60, 11, QColor(255, 255, 255, 190));
        break;
    }
    }
    p.end();
    return image;
}

// A round badge with cat ears; `inside` draws its symbol about the centre.
QImage badge(const QColor& fill, const std::function<void(QPainter&, QPointF)>& inside)
{
    QImage image = newImage(kBadge, kBadge, true);
    QPainter p;
    beginPainter(p, image);
    // The centre sits 8 below the middle of the 192 canvas to make room for the ears: their tips
    // reach y 16 before rounding, while the circle ends at 174.
    const QPointF c(96, 104);
    const qreal r = 70;
    QPainterPath shape;
    shape.addEllipse(c, r, r);
    for (int s : {-1, 1}) {
        QPolygonF ear;
        ear << c + QPointF(s * 68, -22) << c + QPointF(s * 62, -88) << c + QPointF(s * 14, -64);
        // Uniting the ears with the circle gives a single path, so shadow and outline run around
        // the whole head with no line where an ear joins.
        shape = shape.united(roundedPolygon(ear, 12));
    }
    dropShadow(p, shape, 6, 0.22);
    fillAndOutline(p, shape, fill, 6, shade(fill, 0.55));
    for (int s : {-1, 1}) {
        QPolygonF inner;
        inner << c + QPointF(s * 58, -42) << c + QPointF(s * 56, -74) << c + QPointF(s * 30, -60);
        // Translucent white lightens whatever fill the badge has, so the inner ears need no colour
        // of their own.
        fillAndOutline(p, roundedPolygon(inner, 6), QColor(255, 255, 255, 90), 0);
    }
    // The symbol is drawn last and receives the circle's centre, not the canvas's.
    inside(p, c);
    p.end();
    return image;
}

// A dot above a rounded bar, with a gap of 10: the dot ends 20 above the centre and the bar starts
// 10 above it.
QImage noticeSymbol()
{
    return badge(ink::teal, [](QPainter& p, QPointF c) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(c + QPointF(0, -32), 12, 12);
        p.drawRoundedRect(QRectF(c.x() - 11, c.y() - 10, 22, 60), 11, 11);
    });
}

QImage xpromoSymbol()
{
    // More apps: a grid of four app tiles.
    return badge(ink::sun, [](QPainter& p, QPointF c) {
        const QColor colours[] = {ink::coral, ink::teal, ink::night, Qt::white};
        for (int i = 0; i < 4; ++i) {
            // i % 2 picks the column and i / 2 the row, 46 apart, leaving gaps of 8 between tiles
            // of 38. Tile 2 is thus at the left of the second row, offset (-42, 6).
            const QRectF r(c.x() - 42 + (i % 2) * 46, c.y() - 40 + (i / 2) * 46, 38, 38);
            QPainterPath t;
            t.addRoundedRect(r, 11, 11);
            fillAndOutline(p, t, colours[i], 4, ink::outline);
        }
    });
}

// Rating stars: star0 empty to star4 full, in filled quarters from the left.
QImage star(int quarters)
{
    QImage image = newImage(96, 96, true);
    QPainter p;
    beginPainter(p, image);
    const QPainterPath s = starPath(QPointF(48, 51), 44, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xE6, 0xD6));
    p.drawPath(s);
    if (quarters > 0) {
        p.save();
        // The fill is measured on the star's own bounds, not on the canvas with its margins, so 2
        // quarters end exactly at half the star's width.
        const qreal left = s.boundingRect().left(), width = s.boundingRect().width();
        p.setClipRect(QRectF(0, 0, left + width * quarters / 4.0, 96));
        p.setBrush(QColor(0xFF, 0xB3, 0x1F));
        p.drawPath(s);
        p.restore();
    }
    // The outline comes after the restore, so it is whole at every fill level and covers the edges
    // of both fills.
    p.setBrush(Qt::NoBrush);
    p.setPen(outlinePen(5, QColor(0xD0, 0x85, 0x10)));
    p.drawPath(s);
    p.end();
    return image;
}

// Stand-in for the system "photo" symbol: a framed landscape in one colour, 24x18.7 points at 3x.
QImage photoSymbol()
{
    QImage image = newImage(72, 56, true);
    QPainter p;
    beginPainter(p, image);
    const QColor tint(0x1F, 0x78, 0xC8);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(4, 4, 64, 48), 9, 9);
    p.setBrush(Qt::NoBrush);
    p.setPen(outlinePen(5, tint));
    p.drawPath(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(QPointF(48, 19), 6, 6);
    // Set only after the frame is stroked, since it would cut off the outer half of that line;
    // from here it keeps the hills within the rounded corners.
    p.setClipPath(frame);
    QPolygonF hills;
    hills << QPointF(8, 48) << QPointF(27, 25) << QPointF(40, 39) << QPointF(48, 31) << QPointF(64, 48);
    p.drawPath(roundedPolygon(hills, 3));
    p.end();
    return image;
}

}  // namespace

// Appends 18 entries: five pictures in two states, two badges, five stars and the photo symbol.
// Nothing is drawn here; each entry carries a function that draws its picture when called.
void addControls(std::vector<Output>& out)
{
    // The record button's pictures share its background's frame.
    const Placement arrows{Placement::Fit::Stretch, {82, 52}, {209, 90}};
    const Placement record{Placement::Fit::Stretch, {84, 52}, {208, 90}};
    // The drawing functions outlive the loop, so they capture pressed by value; a reference would
    // dangle.
    for (bool pressed : {false, true}) {
        // The raised state has no suffix: left_arrow.png is paired with left_arrow_selected.png.
        const QString sel = pressed ? QStringLiteral("_selected") : QString();
        out.push_back({QStringLiteral("Assets/left_arrow%1.png").arg(sel), [pressed] { return arrow(false, pressed); },
                       arrows});
        out.push_back({QStringLiteral("Assets/right_arrow%1.png").arg(sel), [pressed] { return arrow(true, pressed); },
                       arrows});
        out.push_back({QStringLiteral("Assets/recording%1.png").arg(sel),
                       [pressed] { return recordButton(Record::Idle, pressed); }, record});
        out.push_back({QStringLiteral("Assets/recording_active%1.png").arg(sel),
                       [pressed] { return recordButton(Record::Active, pressed); }, record});
        out.push_back({QStringLiteral("Assets/recording_stop%1.png").arg(sel),
                       [pressed] { return recordButton(Record::Stop, pressed); }, record});
    }
    out.push_back({QStringLiteral("Assets/notice_symbol.png"), noticeSymbol,
                   Placement{Placement::Fit::Stretch, {42, 42}, {70, 70}}});
    out.push_back({QStringLiteral("Assets/xpromo.png"), xpromoSymbol,
                   Placement{Placement::Fit::Stretch, {44, 44}, {70, 70}}});
    // q is both the file's number and the count of filled quarters, so star3.png is three quarters
    // full. The stars and the photo symbol name no placement and keep the default of Output.
    for (int q = 0; q <= 4; ++q)
        out.push_back({QStringLiteral("Assets/star%1.png").arg(q), [q] { return star(q); }});
    out.push_back({QStringLiteral("Symbols/photo.png"), photoSymbol});
}

}  // namespace pics
