// The sixteen soundboard cells: a cat's face showing how its call sounds, and a word-free sound glyph.
#include "Cat.h"
#include "Pictures.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace pics {

namespace {

// A cell is 54x53 canvas units on a phone and 124x90 on other devices; 360x300 covers both
// (218x214 and 331x240 pixels at the largest screens) with an aspect between the two.
constexpr int kCellW = 360;
constexpr int kCellH = 300;
constexpr qreal kGlyphLine = 7;

struct Call {
    Call() = default;
    Call(QColor t, Face f, QPointF c = {150, 174}, qreal w = 196)
        : tile(t), face(std::move(f)), headCentre(c), headWidth(w) {}
    QColor tile;
    Face face;
    QPointF headCentre{150, 182};
    qreal headWidth = 196;
    std::function<void(QPainter&)> behind;  // drawn before the head
    std::function<void(QPainter&)> glyph;   // drawn after it
};

Face face(Fur fur, Eyes eyes, Mouth mouth, Ears ears = Ears::Up)
{
    Face f;
    f.fur = std::move(fur);
    f.eyes = eyes;
    f.mouth = mouth;
    f.ears = ears;
    return f;
}

void bubbleWith(QPainter& p, const QRectF& body, QPointF tip, const QColor& fill = Qt::white)
{
    const QPainterPath b = bubblePath(body, tip, body.height() * 0.45);
    dropShadow(p, b, 4, 0.12);
    fillAndOutline(p, b, fill, kGlyphLine * 0.8);
}

void drawBird(QPainter& p, QPointF c, qreal s)
{
    QPainterPath tail;
    QPolygonF t;
    t << c + QPointF(-0.7, 0.05) * s << c + QPointF(-1.25, -0.3) * s << c + QPointF(-1.15, 0.3) * s;
    tail.addPath(roundedPolygon(t, 0.1 * s));
    fillAndOutline(p, tail, ink::tealDark, kGlyphLine * 0.7);
    QPainterPath body;
    body.addEllipse(c, 0.8 * s, 0.6 * s);
    body.addEllipse(c + QPointF(0.55, -0.45) * s, 0.42 * s, 0.42 * s);
    fillAndOutline(p, body.simplified(), ink::teal, kGlyphLine * 0.7);
    QPolygonF beak;
    beak << c + QPointF(0.9, -0.55) * s << c + QPointF(1.3, -0.42) * s << c + QPointF(0.92, -0.3) * s;
    fillAndOutline(p, roundedPolygon(beak, 0.05 * s), ink::sun, kGlyphLine * 0.5);
    QPainterPath wing;
    wing.moveTo(c + QPointF(-0.45, -0.1) * s);
    wing.quadTo(c + QPointF(0.0, 0.55) * s, c + QPointF(0.35, 0.05) * s);
    p.setBrush(Qt::NoBrush);
    p.setPen(linePen(kGlyphLine * 0.6));
    p.drawPath(wing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink::eye);
    p.drawEllipse(c + QPointF(0.62, -0.52) * s, 0.08 * s, 0.08 * s);
}

std::vector<Call> calls()
{
    std::vector<Call> c(16);

    // friendly meow: a bubble with a heart.
    c[0] = Call{tile::warm, face(furs::ginger(), Eyes::Dots, Mouth::Meow)};
    c[0].glyph = [](QPainter& p) {
        bubbleWith(p, QRectF(238, 22, 104, 86), QPointF(226, 128));
        fillAndOutline(p, heartPath(QRectF(262, 40, 56, 50)), ink::coral, kGlyphLine * 0.7);
    };

    // short meow: a small bubble with one short sound.
    c[1] = Call{tile::warm, face(furs::grey(), Eyes::Dots, Mouth::SmallO)};
    c[1].glyph = [](QPainter& p) {
        bubbleWith(p, QRectF(254, 34, 80, 62), QPointF(228, 128));
        p.setPen(linePen(12, ink::tealDark));
        p.drawLine(QPointF(281, 65), QPointF(307, 65));
    };

    // questioning meow: head tilted, one brow up, a question mark.
    Face q = face(furs::tuxedo(), Eyes::Dots, Mouth::SmallO);
    q.tilt = -13;
    q.raisedBrow = true;
    c[2] = Call{tile::sunny, q};
    c[2].glyph = [](QPainter& p) {
        bubbleWith(p, QRectF(246, 18, 94, 94), QPointF(226, 132));
        const QPainterPath mark = textPath(QStringLiteral("?"), font(80, true), QPointF(293, 65));
        fillAndOutline(p, mark, ink::teal, 4, ink::tealDark);
    };

    // demanding meow: cross brows, wide mouth, an exclamation in a loud bubble.
    c[3] = Call{tile::cross, face(furs::tabby(), Eyes::Angry, Mouth::BigMeow)};
    c[3].glyph = [](QPainter& p) {
        bubbleWith(p, QRectF(246, 16, 96, 96), QPointF(222, 136), ink::coral);
        const QPainterPath mark = textPath(QStringLiteral("!"), font(82, true), QPointF(294, 64));
        fillAndOutline(p, mark, Qt::white, 0);
    };

    // kitten mew: a small kitten with big eyes and a tiny high sound.
    Face k = face(furs::cream(), Eyes::Big, Mouth::SmallO);
    k.earScale = 1.1;
    c[4] = Call{QColor(0xFC, 0xDB, 0xE6), k, QPointF(160, 188), 164};
    c[4].glyph = [](QPainter& p) {
        bubbleWith(p, QRectF(252, 40, 78, 58), QPointF(228, 140));
        p.setBrush(Qt::NoBrush);
        p.setPen(linePen(6, ink::coral));
        p.drawPath(sineLine(QPointF(266, 69), QPointF(316, 69), 7, 3));
    };

    // startled cat: fur on end, wide eyes, a burst behind.
    Face s = face(furs::ginger(), Eyes::Wide, Mouth::SmallO, Ears::Perk);
    s.spiky = true;
    s.blush = false;
    c[5] = Call{tile::sunny, s, QPointF(180, 164), 188};
    c[5].behind = [](QPainter& p) {
        fillAndOutline(p, starPath(QPointF(180, 154), 138, 98, 14, -90), QColor(0xFF, 0xF4, 0xC4), 0);
        p.setPen(linePen(kGlyphLine, ink::coral));
        for (int i = 0; i < 3; ++i) {
            const qreal a = (-150 + i * 30) * std::numbers::pi / 180;
            const QPointF dir(std::cos(a), std::sin(a));
            p.drawLine(QPointF(180, 154) + dir * 128, QPointF(180, 154) + dir * 152);
            p.drawLine(QPointF(180, 154) + QPointF(-dir.x(), dir.y()) * 128,
                       QPointF(180, 154) + QPointF(-dir.x(), dir.y()) * 152);
        }
    };

    // chirp: looking up at a little bird.
    Face ch = face(furs::grey(), Eyes::Up, Mouth::Chirp);
    ch.tilt = -8;
    c[6] = Call{tile::fresh, ch};
    c[6].glyph = [](QPainter& p) {
        drawBird(p, QPointF(290, 66), 44);
        p.setPen(linePen(5, ink::tealDark));
        p.drawLine(QPointF(246, 14), QPointF(256, 28));
        p.drawLine(QPointF(230, 34), QPointF(246, 40));
    };

    // short chirrup: a quick rising curl.
    c[7] = Call{tile::fresh, face(furs::cream(), Eyes::Happy, Mouth::Chirp)};
    c[7].glyph = [](QPainter& p) {
        QPainterPath curl;
        curl.moveTo(236, 118);
        curl.cubicTo(262, 118, 292, 108, 288, 84);
        curl.cubicTo(284, 64, 258, 70, 266, 88);
        curl.cubicTo(274, 104, 312, 86, 324, 44);
        p.setBrush(Qt::NoBrush);
        p.setPen(linePen(9, ink::tealDark));
        p.drawPath(curl);
        QPolygonF head;
        head << QPointF(308, 46) << QPointF(328, 28) << QPointF(336, 56);
        fillAndOutline(p, roundedPolygon(head, 3), ink::tealDark, 4, ink::tealDark);
        fillAndOutline(p, sparklePath(QPointF(252, 36), 18), ink::sun, 3, ink::sunDark);
    };

    // trill: music notes.
    c[8] = Call{tile::fresh, face(furs::ginger(), Eyes::Happy, Mouth::Chirp)};
    c[8].glyph = [](QPainter& p) {
        fillAndOutline(p, notePath(QPointF(262, 96), 17, true), ink::teal, 4, ink::tealDark);
        fillAndOutline(p, notePath(QPointF(316, 60), 13, false), ink::coral, 4, ink::coralDark);
    };

    // yowl: head thrown back, a big loud sound rising.
    Face y = face(furs::tabby(), Eyes::Closed, Mouth::Howl);
    y.tilt = -16;
    c[9] = Call{tile::sunny, y, QPointF(146, 180), 190};
    c[9].glyph = [](QPainter& p) {
        soundWaves(p, QPointF(214, 176), 40, 3, 34, 26, 64, 10, ink::coral);
    };

    // hiss: ears flat, fangs, sharp zigzags.
    Face h = face(furs::tuxedo(), Eyes::Squint, Mouth::Hiss, Ears::Back);
    h.blush = false;
    c[10] = Call{tile::cross, h, QPointF(150, 172), 200};
    c[10].glyph = [](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.setPen(linePen(8, ink::sunDark));
        p.drawPath(zigzagLine(QPointF(256, 150), QPointF(338, 116), 10, 3));
        p.drawPath(zigzagLine(QPointF(262, 196), QPointF(344, 196), 10, 3));
        p.drawPath(zigzagLine(QPointF(256, 242), QPointF(338, 276), 10, 3));
    };

    // growl: cross eyes, bared teeth, a rumbling dark cloud.
    Face g = face(furs::grey(), Eyes::Angry, Mouth::Growl, Ears::Back);
    g.blush = false;
    c[11] = Call{tile::cross, g};
    c[11].glyph = [](QPainter& p) {
        fillAndOutline(p, cloudPath(QRectF(234, 22, 108, 64)), QColor(0x7A, 0x72, 0x86), kGlyphLine * 0.8,
                       ink::darkOutline);
        p.setBrush(Qt::NoBrush);
        p.setPen(linePen(6, QColor(0x5A, 0x52, 0x66)));
        p.drawPath(sineLine(QPointF(250, 104), QPointF(330, 104), 5, 4));
        p.drawPath(sineLine(QPointF(262, 122), QPointF(318, 122), 5, 3));
    };

    // stand-off: ears back and a long call that turns into a hiss.
    Face so = face(furs::tuxedo(), Eyes::Angry, Mouth::Howl, Ears::Back);
    so.blush = false;
    c[12] = Call{tile::cross, so, QPointF(140, 192), 176};
    c[12].glyph = [](QPainter& p) {
        bubbleWith(p, QRectF(96, 14, 246, 62), QPointF(214, 116));
        p.setBrush(Qt::NoBrush);
        p.setPen(linePen(8, ink::tealDark));
        p.drawPath(sineLine(QPointF(122, 45), QPointF(222, 45), 9, 2.5));
        p.setPen(linePen(8, ink::sunDark));
        p.drawPath(zigzagLine(QPointF(226, 45), QPointF(316, 45), 10, 4));
    };

    // sleepy meow: heavy lids, a yawn, the moon out.
    c[13] = Call{tile::dusk, face(furs::tabby(), Eyes::HalfLid, Mouth::Yawn, Ears::Droop)};
    c[13].glyph = [](QPainter& p) {
        QPainterPath moon;
        moon.addEllipse(QPointF(296, 66), 40, 40);
        QPainterPath bite;
        bite.addEllipse(QPointF(320, 50), 36, 36);
        fillAndOutline(p, moon.subtracted(bite), ink::sun, kGlyphLine * 0.7, ink::sunDark);
        fillAndOutline(p, starPath(QPointF(326, 106), 13, 6), Qt::white, 3, ink::night);
        fillAndOutline(p, starPath(QPointF(250, 30), 10, 5), Qt::white, 3, ink::night);
    };

    // purr: eyes shut with pleasure and a gentle buzz on both sides.
    Face pu = face(furs::ginger(), Eyes::Happy, Mouth::Smile);
    c[14] = Call{tile::warm, pu, QPointF(180, 172), 190};
    c[14].glyph = [](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.setPen(linePen(7, ink::coral));
        for (int s : {-1, 1})
            for (int i = 0; i < 3; ++i) {
                const qreal x0 = 180 + s * 122, x1 = 180 + s * 160;
                const qreal yy = 140 + i * 30;
                p.drawPath(sineLine(QPointF(std::min(x0, x1), yy), QPointF(std::max(x0, x1), yy), 5, 1.5));
            }
        fillAndOutline(p, heartPath(QRectF(286, 34, 36, 32)), ink::coral, 4);
    };

    // mournful yowl: sad brows, a tear, rain.
    Face m = face(furs::grey(), Eyes::Sad, Mouth::Howl, Ears::Droop);
    m.tear = true;
    m.blush = false;
    c[15] = Call{tile::rain, m};
    c[15].glyph = [](QPainter& p) {
        fillAndOutline(p, cloudPath(QRectF(236, 18, 104, 60)), QColor(0xE4, 0xEC, 0xF4), kGlyphLine * 0.8,
                       QColor(0x4A, 0x6A, 0x8A));
        for (int i = 0; i < 3; ++i) {
            const QPointF t(256 + i * 30, 92 + (i % 2) * 12);
            QPainterPath drop;
            drop.moveTo(t);
            drop.cubicTo(t + QPointF(9, 12), t + QPointF(8, 22), t + QPointF(0, 22));
            drop.cubicTo(t + QPointF(-8, 22), t + QPointF(-9, 12), t);
            fillAndOutline(p, drop, ink::sky, 3, QColor(0x4A, 0x8F, 0xC0));
        }
    };
    return c;
}

QImage drawCell(const Call& call, bool pressed)
{
    QImage image = newImage(kCellW, kCellH, true);
    QPainter p;
    beginPainter(p, image);
    const qreal lift = pressed ? 2 : 10;  // a pressed tile sits down on its shadow
    const QRectF tileRect(10, 6 + (10 - lift), kCellW - 20, kCellH - 28);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tileRect, 58, 58);
    dropShadow(p, tilePath, lift, 0.22);
    const QColor fill = pressed ? shade(call.tile, 0.9) : call.tile;
    fillAndOutline(p, tilePath, fill, 6, shade(call.tile, 0.62));
    if (!pressed) {
        // A soft top light on the raised tile.
        QPainterPath shine;
        shine.addRoundedRect(tileRect.adjusted(18, 12, -18, -tileRect.height() * 0.62), 30, 30);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 56));
        p.drawPath(shine);
    }

    p.save();
    p.setClipPath(tilePath);
    if (pressed) {
        // Pressed in: everything a touch smaller and lower.
        const QPointF c = tileRect.center();
        p.translate(c);
        p.scale(0.93, 0.93);
        p.translate(-c + QPointF(0, 4));
    }
    if (call.behind)
        call.behind(p);
    drawHead(p, call.headCentre, call.headWidth, call.face);
    if (call.glyph)
        call.glyph(p);
    p.restore();

    if (pressed) {
        // Highlight ring and an inner shadow along the top edge.
        p.setBrush(Qt::NoBrush);
        p.setPen(outlinePen(10, ink::sun));
        p.drawPath(tilePath);
        p.save();
        p.setClipPath(tilePath);
        QPainterPath inner;
        inner.addRect(tileRect.adjusted(-40, -40, 40, 40));
        inner = inner.subtracted(tilePath.translated(0, 12));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x5B, 0x3A, 0x2E, 60));
        p.drawPath(inner);
        p.restore();
    }
    p.end();
    return image;
}

}  // namespace

void addCatCalls(std::vector<Output>& out)
{
    // Each cell shows its call's sound: 01 meow, 02 short meow, 03 question, 04 kitten mew, 05 trill,
    // 06 startled, 07 demanding, 08 chirps, 09 chatter at a bird, 10 hiss, 11 sleepy murmur,
    // 12 plaintive meow, 13 long yowl, 14 growl, 15 purr, 16 stand-off.
    static constexpr int drawingOfCall[16] = {0, 1, 2, 4, 8, 5, 3, 7, 6, 10, 13, 15, 9, 11, 14, 12};
    const auto all = std::make_shared<std::vector<Call>>(calls());
    const Placement cell{Placement::Fit::Stretch, {54, 53}, {124, 90}};
    for (int i = 0; i < 16; ++i) {
        const QString name = QStringLiteral("Assets/cat_call_%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        const int d = drawingOfCall[i];
        out.push_back({name + QStringLiteral(".png"), [all, d] { return drawCell((*all)[d], false); }, cell});
        out.push_back({name + QStringLiteral("_selected.png"), [all, d] { return drawCell((*all)[d], true); }, cell});
    }
}

}  // namespace pics
