// The one cat of every picture, drawn from a few parts so that all cats share a style.
#pragma once

#include "Draw.h"

namespace pics {

struct Fur {
    QColor base, dark, light, inner;
    QColor line = ink::outline;
    bool stripes = false;
    bool muzzle = false;   // light patch around the mouth
};

namespace furs {
Fur ginger();
Fur grey();
Fur cream();
Fur tuxedo();
Fur tabby();
Fur smoke();  // the big dark cat
}  // namespace furs

enum class Eyes { Dots, Big, Wide, Happy, Closed, HalfLid, Angry, Sad, Squint, Up };
enum class Mouth { Smile, SmallO, Meow, BigMeow, Hiss, Growl, Yawn, Chirp, Frown, Howl };
enum class Ears { Up, Back, Droop, Perk };

struct Face {
    Fur fur;
    Eyes eyes = Eyes::Dots;
    Mouth mouth = Mouth::Smile;
    Ears ears = Ears::Up;
    qreal tilt = 0;          // degrees, clockwise
    bool blush = true;
    bool spiky = false;      // fur standing on end
    bool tear = false;
    bool tornEar = false;
    bool bushyBrows = false;
    bool raisedBrow = false;
    qreal earScale = 1;
    qreal eyeScale = 1;
};

// Head centred at `centre`, `width` pixels wide (ears reach about 0.55 * width above the centre).
void drawHead(QPainter& p, QPointF centre, qreal width, const Face& face);

struct Body {
    qreal bulk = 1;          // 1 a normal cat, more for a big round one
    bool tailLeft = false;
    QColor collar;           // invalid: none
};

// A sitting cat whose paws stand on `base` (bottom centre), `height` pixels tall from paws to ear tips.
void drawSittingCat(QPainter& p, QPointF base, qreal height, const Face& face, const Body& body = {});
// Width of such a cat for the given height and bulk.
qreal sittingCatWidth(qreal height, qreal bulk);

}  // namespace pics
