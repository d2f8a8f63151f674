/*
 * Paints a cartoon cat, either the head alone or a whole sitting cat, from the settings in Face,
 * Fur and Body. drawHead and drawSittingCat each scale the painter once to head units, with y
 * growing downwards, so the helpers can use the same small numbers at every picture size. Painting
 * runs from back to front, and the order of the calls decides what covers what: tail, torso and
 * legs, then ears, head, markings and features. Helpers leave their pen and brush set, so each
 * step sets its own, and the outer save and restore give the caller its painter state back.
 */
#include "Cat.h"

#include <QTransform>

#include <cmath>
#include <numbers>

namespace pics {

namespace furs {
// The values go by position, in the field order of Fur: base, dark, light, inner, line, stripes,
// muzzle. Reordering the colours in the struct would still compile and would swap them in each of
// these coats.
Fur ginger() { return {QColor(0xF4, 0xA2, 0x59), QColor(0xD9, 0x7B, 0x34), QColor(0xFF, 0xE2, 0xC2), ink::pink, ink::outline, true, false}; }
Fur grey() { return {QColor(0xA9, 0xB4, 0xC2), QColor(0x7D, 0x8A, 0x9C), QColor(0xEC, 0xEF, 0xF3), ink::pink, QColor(0x4A, 0x44, 0x55), false, true}; }
Fur cream() { return {QColor(0xFB, 0xE6, 0xC8), QColor(0xE8, 0xBC, 0x8E), QColor(0xFF, 0xF8, 0xEE), ink::pink, ink::outline, false, true}; }
Fur tuxedo() { return {QColor(0x4A, 0x44, 0x53), QColor(0x33, 0x2E, 0x3A), QColor(0xF6, 0xF1, 0xEA), QColor(0xE9, 0x8E, 0x96), ink::darkOutline, false, true}; }
Fur tabby() { return {QColor(0xC4, 0x93, 0x68), QColor(0x8A, 0x5F, 0x3E), QColor(0xF0, 0xDD, 0xC6), ink::pink, ink::outline, true, true}; }
Fur smoke() { return {QColor(0x6E, 0x6A, 0x80), QColor(0x4E, 0x4A, 0x5E), QColor(0xC9, 0xC6, 0xD6), QColor(0xE2, 0x95, 0x9C), ink::darkOutline, false, true}; }
}  // namespace furs

namespace {

constexpr qreal kLine = 0.065;  // outline width, in head units (head is 2 wide)

QPainterPath headShape(bool spiky)
{
    // The outline runs clockwise from the top of the head, with the crown at y -0.74, the chin at
    // 0.8 and the sides near x -1 and 1. Ears, eyes, mouth and whiskers are placed against these
    // numbers, so a change here means checking them too.
    QPainterPath h;
    h.moveTo(0, -0.74);
    h.cubicTo(0.6, -0.77, 0.97, -0.45, 1.0, 0.1);
    h.cubicTo(1.02, 0.58, 0.55, 0.8, 0, 0.8);
    h.cubicTo(-0.55, 0.8, -1.02, 0.58, -1.0, 0.1);
    h.cubicTo(-0.97, -0.45, -0.6, -0.77, 0, -0.74);
    h.closeSubpath();
    if (!spiky)
        return h;
    // Fur on end: tufts all round the head.
    QPolygonF poly;
    // Must stay even. Odd points are pushed out to 1.16 and even ones pulled in to 0.98, which
    // gives 18 tufts; with an odd count the last and first points would both be inner ones and
    // leave a flat gap at the top.
    const int n = 36;
    for (int i = 0; i < n; ++i) {
        const QPointF pt = h.pointAtPercent(qreal(i) / n);
        poly << ((i % 2) ? pt * 1.16 : pt * 0.98);
    }
    return roundedPolygon(poly, 0.05);
}

QPainterPath earShape(bool inner)
{
    // Both shapes describe the left ear only; drawEars mirrors them for the right one.
    QPolygonF pts;
    if (inner)
        pts << QPointF(-0.8, -0.32) << QPointF(-0.72, -0.9) << QPointF(-0.36, -0.62);
    else
        pts << QPointF(-0.97, -0.12) << QPointF(-0.8, -1.14) << QPointF(-0.16, -0.66);
    return roundedPolygon(pts, inner ? 0.1 : 0.16);
}

QTransform earPose(Ears ears, qreal scale)
{
    // Turn and grow the left ear about the middle of its base.
    const QPointF pivot(-0.56, -0.4);
    qreal angle = 0, s = scale;
    switch (ears) {
    case Ears::Up: break;
    case Ears::Back: angle = -48; s *= 0.9; break;
    case Ears::Droop: angle = -28; break;
    case Ears::Perk: s *= 1.3; angle = -6; break;
    }
    // QTransform applies the last call first: a point is moved so that the pivot is the origin,
    // scaled, turned, and moved back. A negative angle leans the left ear outwards. For Back at
    // scale 1, the corner at (-0.8, -1.14) ends near (-1.2, -0.69), so further out and lower.
    QTransform t;
    t.translate(pivot.x(), pivot.y());
    t.rotate(angle);
    t.scale(s, s);
    t.translate(-pivot.x(), -pivot.y());
    return t;
}

void drawEars(QPainter& p, const Face& f)
{
    for (int side : {-1, 1}) {
        QTransform mirror;
        mirror.scale(-side, 1);  // side -1 is the left ear, drawn as designed
        // The product applies the pose first and the mirror second, so both ears lean outwards by
        // the same amount. Swapped, the right ear would turn about the left ear's pivot.
        const QTransform t = earPose(f.ears, f.earScale) * mirror;
        QPainterPath outer = t.map(earShape(false));
        QPainterPath inner = t.map(earShape(true));
        if (f.tornEar && side == 1) {
            QPainterPath notch;
            // The centre of the notch goes through the ear's transform and so follows its pose and
            // scale, but the radius stays 0.14 whatever earScale is. It is cut from both shapes so
            // that the gap goes right through the ear.
            notch.addEllipse(t.map(QPointF(-0.6, -0.98)), 0.14, 0.14);
            outer = outer.subtracted(notch);
            inner = inner.subtracted(notch);
        }
        fillAndOutline(p, outer, f.fur.base, kLine, f.fur.line);
        fillAndOutline(p, inner, f.fur.inner, 0);
    }
}

// Draws one eye about c and then its brow. side is -1 for the left eye and 1 for the right, and
// multiplying x offsets by it mirrors them. eyeScale sizes most of the eye shapes, while Squint
// and the brows keep a fixed size.
void drawEye(QPainter& p, QPointF c, int side, const Face& f)
{
    const qreal s = f.eyeScale;
    const QColor eyeInk = ink::eye;
    const QColor lid = f.fur.line;
    auto highlight = [&](QPointF at, qreal r) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(at, r, r);
    };
    // The sign of dy picks the bend. With dy -1 and scale 1 the ends sit 0.04 below the centre and
    // the middle 0.045 above it, an arch; with dy 1 the curve sags instead.
    auto arc = [&](qreal dy) {
        QPainterPath a;
        a.moveTo(c.x() - 0.15 * s, c.y() + dy * -0.04);
        a.quadTo(c.x(), c.y() + dy * 0.13 * s, c.x() + 0.15 * s, c.y() + dy * -0.04);
        p.setBrush(Qt::NoBrush);
        p.setPen(linePen(0.075, lid));
        p.drawPath(a);
    };
    switch (f.eyes) {
    // These three share one eye shape; the brows further down tell them apart, and Sad also gets a
    // second, smaller highlight.
    case Eyes::Dots:
    case Eyes::Angry:
    case Eyes::Sad:
        p.setPen(Qt::NoPen);
        p.setBrush(eyeInk);
        p.drawEllipse(c, 0.12 * s, 0.145 * s);
        highlight(c + QPointF(0.045, -0.055) * s, 0.045 * s);
        if (f.eyes == Eyes::Sad)
            highlight(c + QPointF(-0.04, 0.05) * s, 0.022 * s);
        break;
    case Eyes::Up:
        p.setPen(Qt::NoPen);
        p.setBrush(eyeInk);
        p.drawEllipse(c, 0.13 * s, 0.155 * s);
        highlight(c + QPointF(0.02, -0.08) * s, 0.05 * s);
        break;
    case Eyes::Big:
        p.setPen(Qt::NoPen);
        p.setBrush(eyeInk);
        p.drawEllipse(c, 0.18 * s, 0.2 * s);
        highlight(c + QPointF(0.06, -0.07) * s, 0.07 * s);
        highlight(c + QPointF(-0.06, 0.07) * s, 0.03 * s);
        break;
    case Eyes::Wide:
        p.setBrush(Qt::white);
        p.setPen(outlinePen(0.05, lid));
        p.drawEllipse(c, 0.23 * s, 0.26 * s);
        p.setPen(Qt::NoPen);
        p.setBrush(eyeInk);
        p.drawEllipse(c + QPointF(0, 0.02) * s, 0.075 * s, 0.085 * s);
        break;
    case Eyes::Happy: arc(-1); break;   // ∩
    case Eyes::Closed: arc(1); break;   // ∪
    case Eyes::HalfLid: {
        QPainterPath half;
        half.moveTo(c.x() - 0.13 * s, c.y());
        // Qt counts arc angles counter-clockwise from three o'clock, so starting at 180 and
        // sweeping 180 goes from the left end through the bottom to the right end. The path starts
        // at that same left point, so no stray line joins them, and the lid line then covers the
        // flat top.
        half.arcTo(QRectF(c.x() - 0.13 * s, c.y() - 0.13 * s, 0.26 * s, 0.26 * s), 180, 180);
        half.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(eyeInk);
        p.drawPath(half);
        p.setPen(linePen(0.065, lid));
        p.drawLine(QPointF(c.x() - 0.17 * s, c.y() - 0.01), QPointF(c.x() + 0.17 * s, c.y() - 0.01));
        break;
    }
    case Eyes::Squint: {
        QPainterPath v;
        const qreal dir = -side;  // points towards the nose
        v.moveTo(c.x() - dir * 0.12, c.y() - 0.12);
        v.lineTo(c.x() + dir * 0.1, c.y());
        v.lineTo(c.x() - dir * 0.12, c.y() + 0.12);
        p.setBrush(Qt::NoBrush);
        p.setPen(linePen(0.08, lid));
        p.drawPath(v);
        break;
    }
    }
    // Brows.
    p.setBrush(Qt::NoBrush);
    // Dark coats need a light brow to show up. The limit is on a scale of 0 to 255: tuxedo's base
    // comes to 75 and takes the light colour, while smoke's comes to 117 and keeps its line
    // colour. The whiskers in drawHead use the same test.
    const QColor browInk = f.fur.base.lightness() < 110 ? f.fur.light : f.fur.line;
    if (f.eyes == Eyes::Angry) {
        p.setPen(linePen(0.08, browInk));
        // The outer end is higher than the inner one, so the brow drops towards the nose. Sad does
        // the opposite and lifts the inner end.
        p.drawLine(c + QPointF(side * 0.2, -0.3), c + QPointF(-side * 0.16, -0.17));
    } else if (f.eyes == Eyes::Sad) {
        p.setPen(linePen(0.07, browInk));
        // A raised brow is drawn only when the eyes are neither Angry nor Sad, and only over the
        // right eye.
        p.drawLine(c + QPointF(side * 0.2, -0.2), c + QPointF(-side * 0.14, -0.32));
    } else if (f.raisedBrow && side == 1) {
        QPainterPath b;
        b.moveTo(c + QPointF(-0.16, -0.3));
        b.quadTo(c + QPointF(0, -0.44), c + QPointF(0.18, -0.32));
        p.setPen(linePen(0.07, browInk));
        p.drawPath(b);
    }
    if (f.bushyBrows) {
        p.setPen(Qt::NoPen);
        p.setBrush(f.fur.light);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(c + QPointF(side * (0.12 - i * 0.11), -0.26 + i * 0.02 * side), 0.09, 0.06);
    }
}

// Builds a mouth whose top corners are at y 0.31 and whose lowest point is at 0.31 + depth. The
// deepest one used, BigMeow with 0.4, ends at 0.71, which still leaves some chin above the head's
// edge at 0.8.
QPainterPath openMouth(qreal halfWidth, qreal depth)
{
    QPainterPath m;
    m.moveTo(-halfWidth, 0.31);
    m.quadTo(0, 0.37, halfWidth, 0.31);
    m.cubicTo(halfWidth * 0.95, 0.31 + depth * 0.8, halfWidth * 0.45, 0.31 + depth, 0, 0.31 + depth);
    m.cubicTo(-halfWidth * 0.45, 0.31 + depth, -halfWidth * 0.95, 0.31 + depth * 0.8, -halfWidth, 0.31);
    m.closeSubpath();
    return m;
}

void fillMouth(QPainter& p, const QPainterPath& m, const Face& f, bool withTongue)
{
    fillAndOutline(p, m, ink::mouth, 0.05, f.fur.line);
    if (withTongue) {
        p.save();
        // The tongue is an ellipse centred on the bottom edge of the mouth, so the clip hides its
        // lower half and whatever passes the sides. The clip replaces the one the caller had set,
        // and restore brings that back.
        p.setClipPath(m);
        p.setPen(Qt::NoPen);
        p.setBrush(ink::tongue);
        const QRectF b = m.boundingRect();
        p.drawEllipse(QPointF(b.center().x(), b.bottom()), b.width() * 0.36, b.height() * 0.38);
        p.restore();
    }
}

void drawMouth(QPainter& p, const Face& f)
{
    const QColor line = f.fur.line;
    auto smile = [&](qreal y, qreal w) {
        QPainterPath s;
        // The stem starts at 0.24, just inside the nose tip at 0.255, so no gap shows between nose
        // and mouth.
        s.moveTo(0, 0.24);
        s.lineTo(0, y);
        s.quadTo(-w * 0.5, y + 0.13, -w, y - 0.02);
        s.moveTo(0, y);
        s.quadTo(w * 0.5, y + 0.13, w, y - 0.02);
        p.setBrush(Qt::NoBrush);
        p.setPen(linePen(0.055, line));
        p.drawPath(s);
    };
    switch (f.mouth) {
    case Mouth::Smile: smile(0.31, 0.2); break;
    case Mouth::SmallO: {
        QPainterPath o;
        o.addEllipse(QPointF(0, 0.41), 0.085, 0.1);
        fillMouth(p, o, f, false);
        break;
    }
    case Mouth::Chirp: {
        QPainterPath o;
        o.moveTo(-0.12, 0.33);
        o.quadTo(0, 0.3, 0.12, 0.33);
        o.quadTo(0.06, 0.47, 0, 0.48);
        o.quadTo(-0.06, 0.47, -0.12, 0.33);
        fillMouth(p, o, f, false);
        break;
    }
    case Mouth::Meow: fillMouth(p, openMouth(0.2, 0.3), f, true); break;
    case Mouth::BigMeow: fillMouth(p, openMouth(0.27, 0.4), f, true); break;
    case Mouth::Howl: {
        QPainterPath o;
        o.addEllipse(QPointF(0, 0.47), 0.15, 0.2);
        fillMouth(p, o, f, true);
        break;
    }
    case Mouth::Yawn: {
        QPainterPath o;
        o.addEllipse(QPointF(0, 0.46), 0.13, 0.17);
        fillMouth(p, o, f, true);
        break;
    }
    case Mouth::Hiss: {
        QPainterPath m = openMouth(0.3, 0.3);
        fillMouth(p, m, f, true);
        for (int s : {-1, 1}) {
            QPolygonF fang;
            // s mirrors the fang; the tip at 0.47 hangs inside the open mouth, which reaches down
            // to 0.61.
            fang << QPointF(s * 0.2, 0.33) << QPointF(s * 0.08, 0.345) << QPointF(s * 0.14, 0.47);
            fillAndOutline(p, roundedPolygon(fang, 0.015), Qt::white, 0.025, line);
        }
        break;
    }
    case Mouth::Growl: {
        QPainterPath m;
        m.addRoundedRect(QRectF(-0.27, 0.32, 0.54, 0.19), 0.08, 0.08);
        fillAndOutline(p, m, ink::mouth, 0.05, line);
        p.save();
        p.setClipPath(m);
        QPolygonF teeth;
        // Seven points 0.09 apart zigzag between 0.33 and 0.41, so the upper teeth point down at
        // odd i. The lower row peaks at even i, at 0.43, so the two rows interlock and a dark
        // zigzag stays open between them. Both polygons start and end outside the mouth, and the
        // clip trims them to its rounded shape.
        teeth << QPointF(-0.3, 0.3);
        for (int i = 0; i <= 6; ++i)
            teeth << QPointF(-0.27 + i * 0.09, (i % 2) ? 0.41 : 0.33);
        teeth << QPointF(0.3, 0.3);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(teeth);
        QPolygonF lower;
        lower << QPointF(-0.3, 0.53);
        for (int i = 0; i <= 6; ++i)
            lower << QPointF(-0.27 + i * 0.09, (i % 2) ? 0.5 : 0.43);
        lower << QPointF(0.3, 0.53);
        p.drawPolygon(lower);
        p.restore();
        // The teeth have painted over the inner half of the mouth's outline, so it is drawn again
        // on top, once the clip is gone.
        p.setBrush(Qt::NoBrush);
        p.setPen(outlinePen(0.05, line));
        p.drawPath(m);
        break;
    }
    case Mouth::Frown: {
        QPainterPath s;
        s.moveTo(0, 0.24);
        s.lineTo(0, 0.32);
        s.moveTo(-0.17, 0.43);
        s.quadTo(0, 0.28, 0.17, 0.43);
        p.setBrush(Qt::NoBrush);
        p.setPen(linePen(0.055, line));
        p.drawPath(s);
        break;
    }
    }
}

}  // namespace

void drawHead(QPainter& p, QPointF centre, qreal width, const Face& f)
{
    p.save();
    p.translate(centre);
    p.rotate(f.tilt);
    // From here one unit is half the head's width, line widths included: a head 196 wide has 98 to
    // the unit, so kLine comes to about 6.4. The tilt turns about centre because the translation
    // comes before it.
    p.scale(width / 2, width / 2);

    // The ears come first so that the head covers their bases.
    drawEars(p, f);
    const QPainterPath head = headShape(f.spiky);
    fillAndOutline(p, head, f.fur.base, kLine, f.fur.line);

    p.save();
    // Keeps the markings inside the head's outline, tufts included when the fur is spiky. The
    // forehead stripes start at -0.8 and the cheek wedges at 1.05, both beyond the edge, so that
    // they run right up to it. The clip ends with the restore below, since the whiskers must reach
    // past the head.
    p.setClipPath(head);
    p.setPen(Qt::NoPen);
    if (f.fur.stripes) {
        p.setBrush(f.fur.dark);
        QPainterPath stripes;
        for (qreal x : {-0.2, 0.0, 0.2}) {
            // The middle stripe is the longest and ends at y -0.44, its neighbours at -0.52.
            // Comparing with 0.0 is exact here because x is taken straight from the list.
            const qreal len = (x == 0.0) ? 0.3 : 0.22;
            stripes.addRoundedRect(QRectF(x - 0.045, -0.8, 0.09, len + 0.06), 0.045, 0.045);
        }
        for (int s : {-1, 1})
            for (qreal y : {0.0, 0.15}) {
                QPolygonF st;
                st << QPointF(s * 1.05, y - 0.04) << QPointF(s * 0.78, y + 0.01) << QPointF(s * 1.05, y + 0.06);
                stripes.addPolygon(st);
                stripes.closeSubpath();
            }
        p.drawPath(stripes);
    }
    if (f.fur.muzzle) {
        p.setBrush(f.fur.light);
        // Three separate calls let the ellipses merge into one patch. Put in a single path, their
        // overlaps would come out empty under the default odd-even fill.
        p.drawEllipse(QPointF(-0.15, 0.36), 0.24, 0.2);
        p.drawEllipse(QPointF(0.15, 0.36), 0.24, 0.2);
        p.drawEllipse(QPointF(0, 0.5), 0.2, 0.2);
    }
    p.restore();

    if (f.blush) {
        p.setPen(Qt::NoPen);
        QColor b = ink::pink;
        // Partly transparent, so the coat's colour shows through the blush.
        b.setAlphaF(0.55f);
        p.setBrush(b);
        p.drawEllipse(QPointF(-0.62, 0.3), 0.14, 0.08);
        p.drawEllipse(QPointF(0.62, 0.3), 0.14, 0.08);
    }

    for (int side : {-1, 1})
        drawEye(p, QPointF(side * 0.42, -0.04), side, f);

    // Nose.
    QPolygonF nose;
    nose << QPointF(-0.11, 0.14) << QPointF(0.11, 0.14) << QPointF(0, 0.255);
    fillAndOutline(p, roundedPolygon(nose, 0.05), f.fur.inner, 0.04, f.fur.line);

    drawMouth(p, f);

    // Whiskers.
    const QColor whisker = f.fur.base.lightness() < 110 ? f.fur.light : f.fur.line;
    p.setPen(linePen(0.032, whisker));
    p.setBrush(Qt::NoBrush);
    const qreal droop = f.bushyBrows ? 0.12 : 0;
    for (int side : {-1, 1})
        for (int i = 0; i < 3; ++i) {
            // The three whiskers start 0.09 apart and fan out: their outer ends lie at y 0.10,
            // 0.29 and 0.48. Bushy brows also lower those ends by 0.12, to 0.22, 0.41 and 0.60.
            const qreal y = 0.2 + i * 0.09;
            QPainterPath w;
            w.moveTo(side * 0.58, y);
            w.quadTo(side * 0.9, y - 0.06 + i * 0.04 + droop * 0.5, side * 1.22, y - 0.1 + i * 0.1 + droop);
            p.drawPath(w);
        }

    // Comes last so that the drop, just below the right eye, lies over the whiskers and blush.
    if (f.tear) {
        QPainterPath drop;
        const QPointF t(0.5, 0.14);
        drop.moveTo(t);
        drop.cubicTo(t + QPointF(0.1, 0.12), t + QPointF(0.09, 0.24), t + QPointF(0, 0.24));
        drop.cubicTo(t + QPointF(-0.09, 0.24), t + QPointF(-0.1, 0.12), t);
        fillAndOutline(p, drop, ink::sky, 0.03, QColor(0x4A, 0x8F, 0xC0));
    }
    p.restore();
}

qreal sittingCatWidth(qreal height, qreal bulk)
{
    // The divisor must match the one in drawSittingCat, or the width would no longer fit the drawn
    // cat. A height of 415 gives a unit of 100, so a cat of bulk 1 is 385 wide, and each further
    // 0.1 of bulk adds 11.
    const qreal unit = height / 4.15;
    return unit * (1.1 * bulk + 1.0 + 1.75);
}

void drawSittingCat(QPainter& p, QPointF base, qreal height, const Face& face, const Body& body)
{
    // The height holds for Up ears at earScale 1; Perk ears or a larger scale rise higher.
    const qreal unit = height / 4.15;  // head units: ear tips 1.15 above the head centre, paws 3.0 below
    const qreal b = body.bulk;
    p.save();
    p.translate(base);
    p.scale(unit, unit);
    // Mirrors everything up to the restore, which moves the tail from the right side to the left.
    // The tail makes the cat uneven about base, so the two sides do not take equal room.
    if (body.tailLeft)
        p.scale(-1, 1);
    const Fur& fur = face.fur;
    const QColor line = fur.line;
    const qreal lw = kLine;

    // Tail curling up beside the body.
    QPainterPath tail;
    tail.moveTo(0.6 * b, -0.12);
    tail.cubicTo(1.5 * b + 0.2, -0.05, 1.55 * b + 0.35, -0.7, 1.25 * b + 0.4, -1.25);
    tail.cubicTo(1.15 * b + 0.35, -1.45, 1.0 * b + 0.4, -1.5, 0.95 * b + 0.45, -1.62);
    p.setBrush(Qt::NoBrush);
    // The tail is one path stroked twice. The first stroke is wider by lw on each side, and that
    // rim is what stays visible as the outline after the second. The torso, painted later, covers
    // the root.
    p.setPen(QPen(line, 0.34 + 2 * lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tail);
    p.setPen(QPen(fur.base, 0.34, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tail);
    if (fur.stripes) {
        p.setPen(QPen(fur.dark, 0.34, Qt::SolidLine, Qt::FlatCap));
        for (qreal t : {0.45, 0.65, 0.85}) {
            const QPointF c = tail.pointAtPercent(t);
            // angleAtPercent measures counter-clockwise while y grows downwards here, hence the
            // minus before the sine. d runs along the tail, so each stripe is a line only 0.1 long
            // whose 0.34 pen width spans the tail; the flat cap keeps it from growing longer.
            const qreal a = tail.angleAtPercent(t) * std::numbers::pi / 180;
            const QPointF d(std::cos(a) * 0.05, -std::sin(a) * 0.05);
            p.drawLine(c - d, c + d);
        }
    }

    // Body: a pear from under the chin to the floor.
    QPainterPath torso;
    // The top, at -3.05, lies behind the head, whose centre is at -3.0 and whose chin is at -2.2,
    // so the narrow neck end never shows.
    torso.moveTo(0, -3.05);
    torso.cubicTo(0.55 * b, -3.05, 0.75 * b, -2.2, 0.95 * b, -1.3);
    torso.cubicTo(1.12 * b, -0.6, 1.0 * b, 0, 0.55 * b, 0);
    torso.lineTo(-0.55 * b, 0);
    torso.cubicTo(-1.0 * b, 0, -1.12 * b, -0.6, -0.95 * b, -1.3);
    torso.cubicTo(-0.75 * b, -2.2, -0.55 * b, -3.05, 0, -3.05);
    torso.closeSubpath();
    fillAndOutline(p, torso, fur.base, lw, line);

    p.save();
    p.setClipPath(torso);
    p.setPen(Qt::NoPen);
    p.setBrush(fur.light);
    // Coats with a muzzle patch or stripes get a light chest, cut off at the torso's edge by the
    // clip.
    if (fur.muzzle || fur.stripes)
        p.drawEllipse(QPointF(0, -1.7), 0.42 * b, 0.85);
    if (fur.stripes) {
        p.setBrush(fur.dark);
        for (int s : {-1, 1})
            for (qreal y : {-1.35, -0.95}) {
                QPolygonF st;
                st << QPointF(s * 1.15 * b, y - 0.06) << QPointF(s * 0.72 * b, y + 0.02) << QPointF(s * 1.15 * b, y + 0.1);
                p.drawPolygon(st);
            }
    }
    p.restore();

    // Haunches and front legs.
    for (int s : {-1, 1}) {
        // Only a line with no fill, drawn before the legs so that they cover it where they
        // overlap.
        QPainterPath haunch;
        haunch.moveTo(s * 0.35 * b, -0.02);
        haunch.cubicTo(s * 0.4 * b, -0.75, s * 0.95 * b, -0.85, s * 1.0 * b, -0.35);
        haunch.cubicTo(s * 1.02 * b, -0.12, s * 0.9 * b, -0.02, s * 0.7 * b, -0.02);
        p.setBrush(Qt::NoBrush);
        p.setPen(outlinePen(lw * 0.9, line));
        p.drawPath(haunch);
    }
    for (int s : {-1, 1}) {
        QPainterPath leg;
        // The legs stay at x -0.3 and 0.3 and do not spread with bulk, so a big cat grows wider
        // around the same front legs. Each paw is painted over the end of its leg, and its two
        // short lines mark the toes.
        leg.addRoundedRect(QRectF(s * 0.3 - 0.21, -1.55, 0.42, 1.5), 0.2, 0.2);
        fillAndOutline(p, leg, fur.muzzle ? fur.light : fur.base, lw * 0.9, line);
        QPainterPath paw;
        paw.addEllipse(QPointF(s * 0.3, -0.13), 0.27, 0.16);
        fillAndOutline(p, paw, fur.muzzle ? fur.light : fur.base, lw * 0.9, line);
        p.setPen(linePen(lw * 0.6, line));
        p.drawLine(QPointF(s * 0.3 - 0.07, -0.2), QPointF(s * 0.3 - 0.07, -0.08));
        p.drawLine(QPointF(s * 0.3 + 0.07, -0.2), QPointF(s * 0.3 + 0.07, -0.08));
    }

    if (body.collar.isValid()) {
        QPainterPath collar;
        collar.moveTo(-0.55, -2.72);
        collar.quadTo(0, -2.5, 0.55, -2.72);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(body.collar, 0.16, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(collar);
        QPainterPath bell;
        bell.addEllipse(QPointF(0, -2.5), 0.13, 0.13);
        fillAndOutline(p, bell, ink::sun, lw * 0.7, line);
    }
    // This also drops the scale to head units, so the call below multiplies by unit itself: the
    // head's centre goes 3 units above the paws, and a width of 2 units matches the body's scale.
    p.restore();

    // The head sits on the body; mirrored cats keep their face unmirrored.
    drawHead(p, base + QPointF(0, -3.0 * unit), 2 * unit, face);
}

}  // namespace pics
