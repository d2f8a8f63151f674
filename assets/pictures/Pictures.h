// The bundle's pictures as a list of outputs: each a path under the resource directory and the
// function that draws it.
#pragma once

#include "Sizes.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace pics {

struct Output {
    QString path;  // relative to the resource directory
    std::function<QImage()> draw;
    // Where the app draws it: it is also written at each size it is drawn at (gen_pictures).
    std::optional<Placement> placement = std::nullopt;
};

// Pixels per canvas unit for the largest screens of each kind: a 430-point phone (canvas 320 wide)
// at 3x and a 1024-point tablet (canvas 768 wide) at 2x.
inline constexpr double kPhonePixelsPerUnit = 430.0 / 320.0 * 3.0;
inline constexpr double kPadPixelsPerUnit = 1024.0 / 768.0 * 2.0;

void addCatCalls(std::vector<Output>& out);
void addControls(std::vector<Output>& out);
void addScenes(std::vector<Output>& out);
void addVoices(std::vector<Output>& out);
void addNotice(std::vector<Output>& out);
// The app's icon, named `name`, at each size of the desktop's icon theme: paths relative to the
// theme's directory ("48x48/apps/<name>.png").
void addAppIcon(std::vector<Output>& out, const QString& name);

}  // namespace pics
