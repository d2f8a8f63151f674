#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// The device the app runs as: its idiom and its screen bounds in points. On the desktop both
// come from the command line and stay fixed for the run; the window is that screen.
class Device {
public:
    enum class Idiom { Phone, Pad, Other };

    static Idiom idiom();
    static QSizeF bounds();
    // How much the window is zoomed out so that the screen fits the desktop (at most 1).
    // Layout never sees it: the bounds stay the logical screen.
    static double displayScale();

    static void set(Idiom idiom, QSizeF bounds);  // start-up and tests
    static void setDisplayScale(double scale);

    static QString idiomName(Idiom idiom);  // "phone", "pad", "other"
    static QSizeF defaultBounds(Idiom idiom);
};

struct DeviceOptions {
    Device::Idiom idiom = Device::Idiom::Phone;
    QSizeF bounds = Device::defaultBounds(Device::Idiom::Phone);
};

// Parses "--idiom phone|pad|other" and "--size WIDTHxHEIGHT" (whole points, each 1 to 16384).
// Without --size the idiom's default screen is used. `arguments` starts with the program name.
// On a bad value returns nothing and sets `error` to a message naming the option and the value.
std::optional<DeviceOptions> parseDeviceOptions(const QStringList& arguments, QString* error);

// The zoom that fits `bounds` into `available` (both in logical pixels), never above 1.
double displayScaleToFit(QSizeF bounds, QSizeF available);
