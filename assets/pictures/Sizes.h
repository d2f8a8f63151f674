// Where the app draws each picture, so that it can be written at every size it is drawn at and the app
// never decodes more pixels than it shows.
#pragma once

#include <QSize>
#include <QSizeF>

#include <vector>

namespace pics {

// The kinds of device, as the app tells them apart: an asset picture shows on all of them; a picture
// file shows on phones and other devices, its "~ipad" form on pads only.
enum Devices { OnPhone = 1, OnPad = 2, OnOther = 4, Everywhere = OnPhone | OnPad | OnOther };

struct Placement {
    enum class Fit {
        Stretch,       // stretched to its frame
        KeepAspect,    // fitted into its frame, its proportions kept
        ScreenHeight,  // fitted to the screen's height, its proportions kept
    };
    Fit fit = Fit::Stretch;
    QSizeF phone;   // its frame in canvas units on a phone (320 wide)
    QSizeF other;   // on every other device (768 wide)
    int devices = Everywhere;
    QSizeF proportions = {};  // its own width and height (KeepAspect, ScreenHeight)
};

// The pixel sizes of `placement` on the screens the app is made for (its default 375x812 phone, the
// 768x1024 and 834x1194 pads, other devices at 768x1024) at 1x, 2x and 3x, as the app asks for them:
// in whole points, rounded up, times the ratio. Each once, smallest first; any other screen gets the
// next larger size.
std::vector<QSize> drawnSizes(const Placement& placement);

}  // namespace pics
