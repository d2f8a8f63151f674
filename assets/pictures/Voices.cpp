// The voice panel: one framed picture per voice, and the listening and translating pictures.
#include "Cat.h"
#include "Pictures.h"

#include <cmath>

namespace pics {

namespace {

// The panel is 250x150 canvas units on a phone and 628x262 on other devices: 1008x605 pixels on
// the largest phone and 1675x699 on the largest tablet.
constexpr QSize kPhone(1010, 606);
// The code below tells the two shapes apart by asking whether the width is more than twice the
// height: this one is about 2.39 times as wide as high, the phone's 1.67 times. A new size must
// fall on the right side of that test.
constexpr QSize kPad(1676, 700);

// frame() returns this, and the pictures place their contents by it, so that one set of shares
// serves both panel sizes.
struct Panel {
    QRectF inner;   // inside the frame
    qreal floorY;   // where the cats sit
    qreal unit;     // 1% of the panel's height
};

// A picture frame hung on the wall, with a room inside.
Panel frame(QPainter& p, QSize size, const QColor& roomColour)
{
    // The unit comes from the height alone: 6.06 pixels on the phone panel, 7 on the pad's. Line
    // widths and insets given in it do not grow with a wider panel.
    const qreal w = size.width(), h = size.height(), u = h / 100;
    // The corners outside the rounded frame must have a colour of their own, since these pictures
    // are saved as JPEG, which has no transparency.
    p.fillRect(QRectF(0, 0, w, h), ink::wall);
    QPainterPath outer;
    outer.addRoundedRect(QRectF(0, 0, w, h), 5 * u, 5 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(ink::floorDark);
    p.drawPath(outer);
    const QRectF in(4.5 * u, 4.5 * u, w - 9 * u, h - 9 * u);
    QPainterPath room;
    room.addRoundedRect(in, 3 * u, 3 * u);
    p.setBrush(roomColour);
    p.drawPath(room);
    // Floor of the room, and a soft light on the wall.
    p.save();
    // The floor is a plain rectangle and would spill over the room's round lower corners without
    // this clip. The clip ends with restore(), so that the bevel lines below keep their full
    // width.
    p.setClipPath(room);
    const qreal floorY = in.top() + in.height() * 0.84;
    p.setBrush(shade(roomColour, 0.9));
    p.drawRect(QRectF(in.left(), floorY, in.width(), in.bottom() - floorY));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(in.left() + in.width() * 0.3, in.top() + in.height() * 0.3), in.height() * 0.55,
                  in.height() * 0.45);
    p.restore();
    // Bevel of the frame.
    p.setBrush(Qt::NoBrush);
    p.setPen(outlinePen(1.1 * u, ink::outline));
    p.drawPath(room);
    // The outer path runs along the image's edge, so on the straight sides only the inner half of
    // this line can be seen.
    p.setPen(outlinePen(0.9 * u, shade(ink::floorDark, 0.7)));
    p.drawPath(outer.translated(0, 0));
    return {in, floorY, u};
}

// A pill-shaped tag: the corner radius is half its height. The text keeps 0.35 of the height free
// at either end, so a tag 4.8 heights wide leaves 4.1 for the words.
void label(QPainter& p, const QRectF& box, const QString& text, qreal u)
{
    QPainterPath tag;
    tag.addRoundedRect(box, box.height() / 2, box.height() / 2);
    dropShadow(p, tag, 0.8 * u, 0.15);
    fillAndOutline(p, tag, Qt::white, 0.8 * u, ink::outline);
    fitText(p, box.adjusted(box.height() * 0.35, 0, -box.height() * 0.35, 0), text, box.height() * 0.58, true,
            Qt::AlignCenter, ink::text, false);
}

// The voice's pitch as a wave: high voices are quick small waves, deep ones slow and wide.
void pitchWave(QPainter& p, QPointF a, QPointF b, qreal amplitude, qreal waves, qreal u, const QColor& c)
{
    // Without clearing the brush, the open wave would be filled with whatever colour was used
    // last.
    p.setBrush(Qt::NoBrush);
    p.setPen(linePen(1.6 * u, c));
    p.drawPath(sineLine(a, b, amplitude, waves));
}

// The outline is given in multiples of `s` around `c`, so the sign scales as a whole. The cone
// ends just right of `c`, at 0.05 s, and the sound waves start from 0.1 s.
void speaker(QPainter& p, QPointF c, qreal s, const QColor& colour)
{
    QPolygonF cone;
    cone << c + QPointF(-0.9, -0.35) * s << c + QPointF(-0.45, -0.35) * s << c + QPointF(0.05, -0.8) * s
         << c + QPointF(0.05, 0.8) * s << c + QPointF(-0.45, 0.35) * s << c + QPointF(-0.9, 0.35) * s;
    fillAndOutline(p, roundedPolygon(cone, 0.12 * s), colour, 0);
    soundWaves(p, c + QPointF(0.1, 0) * s, 0, 2, 0.45 * s, 0.38 * s, 80, 0.16 * s, colour);
}

// One row of the table in voices(). `heightShare` serves only the voice's own picture, as the
// group picture has its own shares; `waveAmp` is in panel units, and `waves` is how many fit along
// the line.
struct Voice {
    QString name;
    QColor room;
    Face face;
    Body body;
    qreal heightShare;  // of the room's height
    qreal waveAmp, waves;
};

// Sets the three traits that differ for each voice and leaves the rest of Face at its defaults;
// voices() then adjusts single fields.
Face face(Fur fur, Eyes eyes, Mouth mouth)
{
    Face f;
    f.fur = std::move(fur);
    f.eyes = eyes;
    f.mouth = mouth;
    return f;
}

// The order is part of the result: the position gives the file number, picks the cat with the yarn
// ball and is what the group picture's `order` refers to. From first to last the waves get higher
// and fewer, from 0.9 units with 9 waves to 4.2 units with 2.
std::vector<Voice> voices()
{
    Face kitten = face(furs::cream(), Eyes::Big, Mouth::SmallO);
    kitten.eyeScale = 1.15;
    kitten.earScale = 1.1;
    Face young = face(furs::ginger(), Eyes::Dots, Mouth::Smile);
    Face grown = face(furs::tabby(), Eyes::Dots, Mouth::Smile);
    Face old = face(furs::grey(), Eyes::HalfLid, Mouth::Smile);
    old.tornEar = true;
    old.bushyBrows = true;
    old.blush = false;
    Face big = face(furs::smoke(), Eyes::Dots, Mouth::Smile);
    big.eyeScale = 0.9;
    return {
        {QStringLiteral("Kitten"), QColor(0xFC, 0xDB, 0xE6), kitten, {0.9, false, {}}, 0.5, 0.9, 9},
        {QStringLiteral("Young cat"), tile::fresh, young, {0.9, false, ink::teal}, 0.66, 1.6, 6},
        {QStringLiteral("Grown cat"), tile::sunny, grown, {1.0, false, ink::coral}, 0.74, 2.4, 4.5},
        {QStringLiteral("Old tom"), tile::dusk, old, {1.1, false, {}}, 0.76, 2.8, 3.5},
        {QStringLiteral("Big cat"), tile::rain, big, {1.55, false, ink::sun}, 0.82, 4.2, 2},
    };
}

// An index from 0 to 4 draws that voice alone, and 5 draws the group.
QImage voicePicture(int index, QSize size)
{
    // The table is built anew for each call, so pictures drawn at the same time on several threads
    // share nothing here.
    const auto all = voices();
    QImage image = newImage(size.width(), size.height(), false);
    QPainter p;
    beginPainter(p, image);
    // This 5 is the number of rows in voices(). A sixth voice would also need a change here, in
    // the group's arrays and in the loop of addVoices().
    if (index < 5) {
        const Voice& v = all[size_t(index)];
        const Panel panel = frame(p, size, v.room);
        const qreal u = panel.unit, roomH = panel.inner.height();
        // On the phone panel the room is about 551 pixels high, which makes the kitten 298 and the
        // big cat 488.
        const qreal catH = roomH * v.heightShare * 1.08;
        const qreal catW = sittingCatWidth(catH, v.body.bulk);
        const qreal leftShare = size.width() > size.height() * 2 ? 0.3 : 0.32;
        // The cat's base lies 5% of the room's height below the floor line, so it sits on the
        // floor and not on its far edge.
        const QPointF base(panel.inner.left() + panel.inner.width() * leftShare, panel.floorY + roomH * 0.05);
        // Shadow on the floor.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x5B, 0x3A, 0x2E, 40));
        p.drawEllipse(base + QPointF(catW * 0.12, -roomH * 0.01), catW * 0.5, roomH * 0.04);
        if (index == 1) {
            // The young cat's toy.
            yarnBall(p, base + QPointF(-catW * 0.62, -roomH * 0.08), roomH * 0.08);
        }
        drawSittingCat(p, base, catH, v.face, v.body);

        // The name and the voice's wave on the right.
        const qreal rightX = base.x() + catW * 0.75;
        const QRectF right(rightX, panel.inner.top(), panel.inner.right() - rightX - 5 * u, roomH);
        const qreal tagH = roomH * 0.22;
        const qreal tagW = std::min(right.width(), tagH * 4.8);
        // The two top buttons of the home screen cover the panel's top corners: keep them clear.
        const QRectF tag(right.center().x() - tagW / 2, right.top() + roomH * 0.33, tagW, tagH);
        label(p, tag, v.name, u);
        // The tag takes 33% to 55% of the room's height, so a wave centred at 74% stays clear of
        // it even at the largest amplitude of 4.2 units.
        const qreal waveY = right.top() + roomH * 0.74;
        const qreal waveW = std::min(right.width() * 0.8, tagW);
        // The wave begins 8 units into its stretch because the speaker is drawn at the left end of
        // it.
        pitchWave(p, QPointF(right.center().x() - waveW / 2 + 8 * u, waveY),
                  QPointF(right.center().x() + waveW / 2, waveY), v.waveAmp * u, v.waves, u, ink::tealDark);
        speaker(p, QPointF(right.center().x() - waveW / 2, waveY), 4.2 * u, ink::tealDark);
    } else {
        // All five voices together, smallest in front.
        const Panel panel = frame(p, size, tile::warm);
        const qreal u = panel.unit, roomH = panel.inner.height();
        // Voices are painted from the biggest to the kitten, left to right, so a later, smaller
        // cat covers the edge of the one before. `shares` runs the other way, hence 4 - i: the big
        // cat comes first and gets 0.62.
        const int order[] = {4, 3, 2, 1, 0};
        const qreal shares[] = {0.42, 0.5, 0.55, 0.58, 0.62};
        const qreal labelH = roomH * 0.2;
        const qreal avail = panel.inner.width() * 0.94;
        // Cats shrink on a narrow panel so that all five fit side by side.
        qreal widths[5];
        qreal sum = 0;
        for (int i = 0; i < 5; ++i) {
            const Voice& v = all[size_t(order[i])];
            // A cat is given only 78% of its width, so neighbours overlap.
            widths[i] = sittingCatWidth(roomH * shares[4 - i], v.body.bulk) * 0.78;
            sum += widths[i];
        }
        // Never above 1, so the cats shrink but do not grow on a wide panel. If they needed 1.25
        // times the space, k would be 0.8, and it scales heights as well as widths, which keeps
        // their shapes.
        const qreal k = std::min<qreal>(1.0, avail / sum);
        qreal x = panel.inner.center().x() - sum * k / 2;
        for (int i = 0; i < 5; ++i) {
            const Voice& v = all[size_t(order[i])];
            const qreal catH = roomH * shares[4 - i] * k * 1.02;
            const QPointF base(x + widths[i] * k * 0.42, panel.floorY + roomH * 0.06);
            // The table is const, so the tail is turned on a copy. It goes to the left for the
            // last two cats, the young one and the kitten.
            Body b = v.body;
            b.tailLeft = i >= 3;
            drawSittingCat(p, base, catH, v.face, b);
            x += widths[i] * k;
        }
        // On the phone panel half the room's width is the limit, about 478 pixels; on the pad's
        // the height is, with about 612.
        const qreal tagW = std::min(panel.inner.width() * 0.5, labelH * 4.8);
        label(p, QRectF(panel.inner.center().x() - tagW / 2, panel.inner.top() + roomH * 0.06, tagW, labelH),
              QStringLiteral("All voices"), u);
    }
    p.end();
    return image;
}

// Listening: a cat all ears, sound flowing in, while the recording runs.
// Answering: the cat talks back in a speech bubble.
QImage statusPicture(bool answering, QSize size)
{
    QImage image = newImage(size.width(), size.height(), false);
    QPainter p;
    beginPainter(p, image);
    const Panel panel = frame(p, size, answering ? tile::fresh : QColor(0xFF, 0xD9, 0xD2));
    const qreal u = panel.unit, roomH = panel.inner.height();
    const bool wide = size.width() > size.height() * 2;
    // The top corners stay clear of the two top buttons that cover them on the home screen.
    const QPointF headC(panel.inner.left() + panel.inner.width() * (wide ? 0.27 : 0.34),
                        panel.inner.top() + roomH * 0.62);
    const qreal headW = roomH * (wide ? 0.6 : 0.56);
    // The speech bubble ends here, at 80% of the picture's width, which keeps it out of the top
    // right corner.
    const qreal clearRight = size.width() * 0.8;
    // The same shape as the room in frame(), corner radius included. If one changes, the other
    // must follow, or the line redrawn below will not match the first.
    QPainterPath room;
    room.addRoundedRect(panel.inner, 3 * u, 3 * u);
    p.save();
    p.setClipPath(room);

    Face f;
    f.fur = furs::ginger();
    if (answering) {
        f.eyes = Eyes::Happy;
        f.mouth = Mouth::Meow;
    } else {
        f.eyes = Eyes::Big;
        f.mouth = Mouth::SmallO;
        f.ears = Ears::Perk;
        f.earScale = 1.25;
    }
    // Shoulders under the head.
    QPainterPath shoulders;
    // The shoulders are as tall as the whole room and begin under the head, so they run far past
    // the lower edge; the clip cuts them off at the frame.
    shoulders.addRoundedRect(QRectF(headC.x() - headW * 0.55, headC.y() + headW * 0.2, headW * 1.1, roomH), headW * 0.4,
                             headW * 0.4);
    fillAndOutline(p, shoulders, f.fur.base, 1.1 * u, f.fur.line);
    drawHead(p, headC, headW, f);

    const QColor accent = answering ? ink::tealDark : ink::coral;
    if (!answering) {
        // Sound coming in towards both ears.
        for (int s : {-1, 1}) {
            const QPointF ear = headC + QPointF(s * headW * 0.5, -headW * 0.45);
            // The directions 160 and 20 degrees mirror each other about the vertical, one for each
            // ear.
            soundWaves(p, ear, s < 0 ? 160 : 20, 3, headW * 0.28, headW * 0.12, 50, 1.5 * u, accent);
        }
    }

    // Once the clip is gone, the room's outline is drawn again, because the shoulders have covered
    // part of it.
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(outlinePen(1.1 * u, ink::outline));
    p.drawPath(room);

    const qreal textX = headC.x() + headW * (answering ? 0.75 : 0.95);
    const QRectF right(textX, panel.inner.top(), panel.inner.right() - textX - 4 * u, roomH);
    if (answering) {
        // A bubble of cat talk: paw prints and a wave.
        const qreal left = headC.x() + headW * 0.45;
        const QRectF b(left, right.top() + roomH * 0.08, clearRight - left, roomH * 0.4);
        const QPainterPath bubble = bubblePath(b, QPointF(headC.x() + headW * 0.45, headC.y() + headW * 0.1), b.height() * 0.4);
        dropShadow(p, bubble, 1.2 * u, 0.14);
        fillAndOutline(p, bubble, Qt::white, 1.0 * u, ink::outline);
        // The paws are limited by the bubble's height or width, whichever is tighter. On the phone
        // panel the bubble is about 317 by 221 pixels, so the width decides and a paw is about 32.
        const qreal pawS = std::min(b.height() * 0.3, b.width() * 0.1);
        for (int i = 0; i < 3; ++i) {
            // The paws stand 1.25 of their size apart, the middle one a little higher. The last
            // centre lies 3 sizes from the margin, and the wave starts at 3.8, clear of it.
            const QPointF c(b.left() + b.width() * 0.12 + pawS * (0.5 + i * 1.25),
                            b.center().y() + (i % 2 ? -1 : 1) * pawS * 0.2);
            fillAndOutline(p, pawPath(c, pawS), i == 1 ? ink::coral : ink::teal, 0);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(linePen(1.4 * u, ink::tealDark));
        p.drawPath(sineLine(QPointF(b.left() + b.width() * 0.12 + pawS * 3.8, b.center().y()),
                            QPointF(b.right() - b.height() * 0.35, b.center().y()), b.height() * 0.13, 2.5));
    } else {
        // A recording light above the caption.
        const QPointF dot(right.left() + roomH * 0.1, right.top() + roomH * 0.42);
        p.setPen(Qt::NoPen);
        // An alpha of 60 out of 255 makes the larger circle a faint glow; the solid dot is painted
        // over its middle.
        p.setBrush(QColor(0xE2, 0x3E, 0x4B, 60));
        p.drawEllipse(dot, roomH * 0.075, roomH * 0.075);
        p.setBrush(QColor(0xE2, 0x3E, 0x4B));
        p.drawEllipse(dot, roomH * 0.045, roomH * 0.045);
        pitchWave(p, dot + QPointF(roomH * 0.14, 0), QPointF(right.right() - 2 * u, dot.y()), 3 * u, 5, u, accent);
    }
    const QRectF caption(right.left(), right.top() + roomH * 0.6, right.width(), roomH * 0.26);
    fitText(p, caption, answering ? QStringLiteral("Translating…") : QStringLiteral("Listening…"), roomH * 0.2,
            true, Qt::AlignLeft | Qt::AlignVCenter, ink::text);
    p.end();
    return image;
}

}  // namespace

void addVoices(std::vector<Output>& out)
{
    // The pad's files carry "~ipad" and are placed on pads only; the plain names serve phones and
    // other devices.
    for (bool pad : {false, true}) {
        const QSize size = pad ? kPad : kPhone;
        const QString suffix = pad ? QStringLiteral("~ipad.jpg") : QStringLiteral(".jpg");
        // On the default phone, 375 points wide on a canvas of 320, the frame of 250 by 150
        // becomes 293 by 176 points after rounding up, so 879 by 528 pixels at 3x.
        const Placement panel{Placement::Fit::Stretch, {250, 150}, {628, 262}, pad ? OnPad : OnPhone | OnOther};
        // The file number is the index plus one, padded to two digits: cat_voice_01 is the kitten
        // and cat_voice_06 the group. The lambdas copy `i` and `size` because they run long after
        // the loop has ended.
        for (int i = 0; i < 6; ++i)
            out.push_back({QStringLiteral("cat_voice_%1%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(suffix),
                           [i, size] { return voicePicture(i, size); }, panel});
        out.push_back({QStringLiteral("recording_text") + suffix, [size] { return statusPicture(false, size); }, panel});
        out.push_back({QStringLiteral("translating_text") + suffix, [size] { return statusPicture(true, size); }, panel});
    }
}

}  // namespace pics
