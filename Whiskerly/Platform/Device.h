#pragma once

#include <QCommandLineParser>
#include <QSizeF>
#include <QString>
#include <QStringList>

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

// The app's command line: the device to run as, "--idiom phone|pad|other" and "--size WIDTHxHEIGHT"
// (whole points, each 1 to 16384; without it the idiom's default screen), and the parser's own
// "--help" and "--version".
class DeviceCommandLine {
public:
    enum class Outcome { run, help, version, error };

    DeviceCommandLine();

    // `arguments` starts with the program name.
    Outcome parse(const QStringList& arguments);
    const DeviceOptions& options() const { return m_options; }  // after `run`
    QString errorText() const { return m_error; }               // after `error`: names the option and the value

    // The parser's own usage text, and its help and version printed on standard output, which end
    // the process.
    QString helpText() const { return m_parser.helpText(); }
    [[noreturn]] void showHelp() { m_parser.showHelp(0); }
    [[noreturn]] void showVersion() { m_parser.showVersion(); }

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_idiom;
    QCommandLineOption m_size;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    DeviceOptions m_options;
    QString m_error;
};

// The zoom that fits `bounds` into `available` (both in logical pixels), never above 1.
double displayScaleToFit(QSizeF bounds, QSizeF available);
