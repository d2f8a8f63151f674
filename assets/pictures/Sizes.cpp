#include "Sizes.h"

#include <algorithm>
#include <cmath>

namespace pics {

namespace {

struct Screen {
    Devices device;
    QSizeF points;
};

constexpr double kPhoneCanvasWidth = 320;
constexpr double kOtherCanvasWidth = 768;

int whole(double v)
{
    return std::max(1, int(std::ceil(v - 1e-6)));  // a hair over a whole number is float noise
}

// The app asks for a picture at its drawn size in whole points, rounded up (an Image's sourceSize),
// times the window's pixel ratio.
QSize drawnSize(const Placement& placement, const Screen& screen, int ratio)
{
    const bool phone = screen.device == OnPhone;
    const double scale = screen.points.width() / (phone ? kPhoneCanvasWidth : kOtherCanvasWidth);
    const QSizeF frame = (phone ? placement.phone : placement.other) * scale;
    const QSizeF& own = placement.proportions;
    switch (placement.fit) {
    case Placement::Fit::Stretch:
        return {whole(frame.width()) * ratio, whole(frame.height()) * ratio};
    case Placement::Fit::KeepAspect: {
        // Asked for by its height: no frame is narrower than the picture's proportions.
        const double fitted = std::min(frame.width() / own.width(), frame.height() / own.height()) * own.height();
        const int height = whole(fitted) * ratio;
        return {whole(height * own.width() / own.height()), height};
    }
    case Placement::Fit::ScreenHeight: {
        const int height = whole(screen.points.height()) * ratio;
        return {whole(height * own.width() / own.height()), height};
    }
    }
    return {};
}

}  // namespace

std::vector<QSize> drawnSizes(const Placement& placement)
{
    static const Screen screens[] = {
        {OnPhone, {375, 812}},
        {OnPad, {768, 1024}},
        {OnPad, {834, 1194}},
        {OnOther, {768, 1024}},
    };
    std::vector<QSize> sizes;
    for (const Screen& screen : screens) {
        if (!(placement.devices & screen.device))
            continue;
        for (int ratio : {1, 2, 3})
            sizes.push_back(drawnSize(placement, screen, ratio));
    }
    auto area = [](QSize s) { return qint64(s.width()) * s.height(); };
    std::sort(sizes.begin(), sizes.end(), [&](QSize a, QSize b) {
        return area(a) != area(b) ? area(a) < area(b) : a.width() < b.width();
    });
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

}  // namespace pics
