// The first-run notice: its card, its wording and its OK button.
#include "Cat.h"
#include "Pictures.h"

#include <QTextDocument>

#include <cmath>

namespace pics {

namespace {

// The card keeps its aspect: 270x405 units on a phone (1089x1633 pixels at most) and fitted into
// 768x1024 on other devices (1821x2731). 2:3 fills the phone frame exactly.
constexpr QSize kCard(1824, 2736);
// Text: 270x198 units on a phone, 500x365 on other devices.
constexpr QSize kTextPhone(1090, 800);
// Slightly above the tablet's 2.67 pixels per unit: 500 x 365 units need about 1333 x 973.
constexpr QSize kTextPad(1336, 976);
// OK: 120x43 units on a phone, 200x73 on other devices.
constexpr QSize kOkPhone(490, 176);
// Here 200 x 73 units need about 533 x 195 pixels.
constexpr QSize kOkPad(540, 198);

QImage card()
{
    // Alpha keeps the area outside the rounded corners transparent. The body is inset by 24, more
    // than the 9 units by which its 18-wide outline reaches outwards.
    QImage image = newImage(kCard.width(), kCard.height(), true);
    QPainter p;
    beginPainter(p, image);
    const qreal w = kCard.width(), h = kCard.height();
    const QRectF r(24, 24, w - 48, h - 48);
    QPainterPath body;
    body.addRoundedRect(r, 120, 120);
    fillAndOutline(p, body, ink::cream, 18, ink::outline);

    // Header: a teal band with a wavy lower edge, the title and a cat peeking over the edge.
    p.save();
    // Keeps the square-cornered band and the paws inside the card's rounded corners.
    p.setClipPath(body);
    const qreal edge = h * 0.33;
    QPainterPath band;
    band.moveTo(0, 0);
    band.lineTo(w, 0);
    band.lineTo(w, edge);
    // Runs from right to left, bending down for odd i and up for even. The pass for i = 8 ends
    // where it starts, at x = w, and its bulge past the card is clipped. A curve reaches half its
    // control offset, so the waves are 20 units deep.
    for (int i = 8; i >= 0; --i) {
        const qreal x = w * i / 8.0;
        band.quadTo(QPointF(x + w / 16.0, edge + ((i % 2) ? 40 : -40)), QPointF(x, edge));
    }
    band.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink::teal);
    p.drawPath(band);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawPath(pawPath(QPointF(w * (0.1 + 0.26 * i), h * (0.05 + 0.02 * (i % 2))), 90));
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(outlinePen(18, ink::outline));
    // The band has painted over the inner half of the outline, so it is stroked again once the
    // clip is gone.
    p.drawPath(body);

    fitText(p, QRectF(r.left() + 100, h * 0.035, r.width() - 200, h * 0.085), QStringLiteral("Welcome to Whiskerly!"),
            h * 0.05, true, Qt::AlignCenter, Qt::white);

    Face f;
    f.fur = furs::ginger();
    f.eyes = Eyes::Happy;
    f.mouth = Mouth::Meow;
    const QPointF head(w / 2, edge - h * 0.085);
    drawHead(p, head, w * 0.34, f);
    // Drawn after the head so that the paws lie over it, their centres 6 units below the band's
    // edge as if gripping it.
    for (int s : {-1, 1}) {
        QPainterPath paw;
        paw.addEllipse(QPointF(w / 2 + s * w * 0.12, edge + 6), w * 0.06, w * 0.04);
        fillAndOutline(p, paw, f.fur.base, 14, f.fur.line);
        p.setPen(linePen(8, f.fur.line));
        for (int t : {-1, 1})
            p.drawLine(QPointF(w / 2 + s * w * 0.12 + t * w * 0.018, edge + 6 + w * 0.012),
                       QPointF(w / 2 + s * w * 0.12 + t * w * 0.018, edge + 6 + w * 0.035));
    }

    // A faint trail of paws in the lower corners, clear of the text and the button.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF3, 0xDC, 0xBE));
    // Each step goes 60 inwards and 110 up, mirrored on the right: the left paws stand at (154,
    // 2592), (214, 2482) and (274, 2372).
    for (int i = 0; i < 3; ++i) {
        p.drawPath(pawPath(QPointF(r.left() + 130 + i * 60, r.bottom() - 120 - i * 110), 70));
        p.drawPath(pawPath(QPointF(r.right() - 130 - i * 60, r.bottom() - 120 - i * 110), 70));
    }
    p.end();
    return image;
}

QImage wording(QSize size)
{
    QImage image = newImage(size.width(), size.height(), true);
    QPainter p;
    beginPainter(p, image);
    QTextDocument doc;
    // Without the document's own margin, its height is that of the text alone, which the fitting
    // and centring below rely on.
    doc.setDocumentMargin(0);
    // A default style sheet affects HTML set after it, so it comes before the loop.
    doc.setDefaultStyleSheet(QStringLiteral("p { margin-bottom: 0.45em; line-height: 118%; } b { color: #2A8C86; }"));
    const QString html = QStringLiteral(
        "<p><b>Just for fun.</b> Whiskerly is an entertainment app. It does not really translate what you "
        "say: the cats' answer is made of random cat sounds.</p>"
        "<p><b>What it records.</b> While you hold the record button, Whiskerly records sound from the "
        "microphone to make the translation. The recording is kept only on this device and is overwritten "
        "by the next recording.</p>"
        "<p><b>What it notes.</b> Whiskerly appends usage events (which features are used) to a file on "
        "this device. They are not sent anywhere.</p>");
    const qreal margin = size.width() * 0.04;
    const QRectF box(margin, margin * 0.5, size.width() - 2 * margin, size.height() - margin);
    qreal px = size.height() * 0.08;
    // Lays the text out afresh at each size, 3% smaller every time, starting from 64 pixels on the
    // phone's 800-high image. The text wraps to the box width, so height alone decides. If no size
    // above 6 fits, the last layout is drawn as it is.
    for (; px > 6; px *= 0.97) {
        doc.setDefaultFont(font(px, false));
        doc.setHtml(QStringLiteral("<body style=\"color:#4A3026\">") + html + QStringLiteral("</body>"));
        doc.setTextWidth(box.width());
        if (doc.size().height() <= box.height())
            break;
    }
    // Half of the spare height goes above the text, centring it in the box.
    p.translate(box.left(), box.top() + (box.height() - doc.size().height()) / 2);
    doc.drawContents(&p);
    p.end();
    return image;
}

QImage okButton(QSize size, bool pressed)
{
    QImage image = newImage(size.width(), size.height(), true);
    QPainter p;
    beginPainter(p, image);
    // Pressing moves the pill's top from 0.04 h to 0.09 h while the shadow's offset shrinks from
    // 0.07 h to 0.02 h. The shadow's lower edge thus stays at 0.95 h, and the button seems to sink
    // onto it.
    const qreal h = size.height(), lift = pressed ? h * 0.02 : h * 0.07;
    const QRectF r(h * 0.05, h * 0.04 + (h * 0.07 - lift), size.width() - h * 0.1, h * 0.84);
    QPainterPath pill;
    pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
    dropShadow(p, pill, lift, 0.25);
    fillAndOutline(p, pill, pressed ? shade(ink::teal, 0.8) : ink::teal, h * 0.04, ink::tealDark);
    if (!pressed) {
        QPainterPath shine;
        // Leaves a strip 22% of the pill's height near its top, since 10% is cut above and 68%
        // below. The pressed button goes without it.
        const QRectF s = r.adjusted(r.height() * 0.35, r.height() * 0.1, -r.height() * 0.35, -r.height() * 0.68);
        shine.addRoundedRect(s, s.height() / 2, s.height() / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawPath(shine);
    }
    const QPainterPath ok = textPath(QStringLiteral("OK"), font(r.height() * 0.56, true), r.center());
    fillAndOutline(p, ok, Qt::white, 0);
    p.end();
    return image;
}

}  // namespace

void addNotice(std::vector<Output>& out)
{
    // The function itself is handed over, so nothing is drawn until the output's draw is called.
    out.push_back({QStringLiteral("Assets/notice_background.png"), card,
                   Placement{Placement::Fit::KeepAspect, {270, 405}, {768, 1024}, Everywhere, QSizeF(kCard)}});
    for (bool pad : {false, true}) {
        const QString s = pad ? QStringLiteral("~ipad") : QString();
        const QSize text = pad ? kTextPad : kTextPhone;
        const QSize ok = pad ? kOkPad : kOkPhone;
        const int devices = pad ? OnPad : OnPhone | OnOther;
        const Placement textPlace{Placement::Fit::Stretch, {270, 198}, {500, 365}, devices};
        const Placement okPlace{Placement::Fit::Stretch, {120, 43}, {200, 73}, devices};
        // The lambdas copy their size, because they run after this loop's locals are gone.
        out.push_back({QStringLiteral("notice_text%1.png").arg(s), [text] { return wording(text); }, textPlace});
        out.push_back({QStringLiteral("notice_ok%1.png").arg(s), [ok] { return okButton(ok, false); }, okPlace});
        // Both button states share one size and placement, so swapping them does not shift or
        // resize the button.
        out.push_back({QStringLiteral("notice_ok_selected%1.png").arg(s), [ok] { return okButton(ok, true); }, okPlace});
    }
}

}  // namespace pics
