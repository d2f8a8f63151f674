/*
 * Holds the idiom, screen size and zoom of the run in plain globals, and works out their values
 * from the command line and the desktop's size. parse() only fills DeviceOptions; nothing here
 * passes them on, so the caller hands them to Device::set(). The zoom is separate:
 * displayScaleToFit() computes it and setDisplayScale() stores it. The globals have no lock, so
 * they should be set before other threads read them.
 */
#include "Device.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
Device::Idiom g_idiom = Device::Idiom::Phone;
QSizeF g_bounds = Device::defaultBounds(Device::Idiom::Phone);
double g_displayScale = 1.0;

constexpr int maxSide = 16384;
} // namespace

Device::Idiom Device::idiom()
{
    return g_idiom;
}

QSizeF Device::bounds()
{
    return g_bounds;
}

double Device::displayScale()
{
    return g_displayScale;
}

// Leaves the display scale as it was; new bounds may need a new one through setDisplayScale().
void Device::set(Idiom idiom, QSizeF bounds)
{
    g_idiom = idiom;
    g_bounds = bounds;
}

void Device::setDisplayScale(double scale)
{
    g_displayScale = scale;
}

QString Device::idiomName(Idiom idiom)
{
    switch (idiom) {
    case Idiom::Phone:
        return QStringLiteral("phone");
    case Idiom::Pad:
        return QStringLiteral("pad");
    case Idiom::Other:
        break;
    }
    return QStringLiteral("other");
}

QSizeF Device::defaultBounds(Idiom idiom)
{
    switch (idiom) {
    case Idiom::Phone:
        return {375, 812};
    case Idiom::Pad:
        return {834, 1194};
    case Idiom::Other:
        break;
    }
    // Portrait like the other devices' canvas, so that every control lies on the screen; a
    // landscape screen needs an explicit --size.
    return {768, 1024};
}

// The help and version options are made by m_parser inside the initializer list, which works
// because m_parser is declared, and so constructed, before them.
DeviceCommandLine::DeviceCommandLine()
    : m_idiom(QStringLiteral("idiom"), QStringLiteral("The device to run as: phone, pad or other."), QStringLiteral("idiom")),
      m_size(QStringLiteral("size"), QStringLiteral("The screen in points, WIDTHxHEIGHT."), QStringLiteral("size")),
      m_help(m_parser.addHelpOption()), m_version(m_parser.addVersionOption())
{
    m_parser.setApplicationDescription(QStringLiteral("Hold the button, say something, and hear what a cat makes of it."));
    // Makes "-size" mean "--size" instead of a cluster of one-letter options.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_idiom);
    m_parser.addOption(m_size);
}

// The order decides which outcome wins: an unknown option fails even beside --help, while --help
// and --version come before stray arguments and bad values. m_options is replaced only on `run`,
// so a failed parse leaves the earlier options in place.
DeviceCommandLine::Outcome DeviceCommandLine::parse(const QStringList& arguments)
{
    auto fail = [this](const QString& message) {
        m_error = message;
        return Outcome::error;
    };
    if (!m_parser.parse(arguments))
        return fail(m_parser.errorText());
    if (m_parser.isSet(m_help))
        return Outcome::help;
    if (m_parser.isSet(m_version))
        return Outcome::version;
    if (!m_parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("Unexpected argument '%1'.").arg(m_parser.positionalArguments().first()));

    DeviceOptions options;
    if (m_parser.isSet(m_idiom)) {
        // When an option is repeated, the last one counts.
        const QString value = m_parser.values(m_idiom).constLast();
        const QString name = value.toLower();
        if (name == QLatin1String("phone"))
            options.idiom = Device::Idiom::Phone;
        else if (name == QLatin1String("pad"))
            options.idiom = Device::Idiom::Pad;
        else if (name == QLatin1String("other"))
            options.idiom = Device::Idiom::Other;
        else
            return fail(QStringLiteral("--idiom must be phone, pad or other, not '%1'.").arg(value));
    }
    // Set after the idiom is known and before --size, which may replace it: "--idiom pad" alone
    // gives 834 x 1194.
    options.bounds = Device::defaultBounds(options.idiom);

    if (m_parser.isSet(m_size)) {
        const QString value = m_parser.values(m_size).constLast();
        // Six digits at most keep toInt() from overflowing. Spaces around the numbers and a
        // capital X are accepted, so " 375 X 812 " passes.
        static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,6})\\s*[xX]\\s*(\\d{1,6})\\s*$"));
        const auto match = pattern.match(value);
        const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
        const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
        if (!match.hasMatch())
            return fail(QStringLiteral("--size must be WIDTHxHEIGHT in whole points, for example 375x812, not '%1'.")
                            .arg(value));
        // The pattern lets through "0x812" and "99999x812"; the range is enforced here.
        if (width < 1 || height < 1 || width > maxSide || height > maxSide)
            return fail(QStringLiteral("--size '%1': width and height must each be from 1 to %2 points.")
                            .arg(value)
                            .arg(maxSide));
        options.bounds = QSizeF(width, height);
    }
    m_options = options;
    return Outcome::run;
}

double displayScaleToFit(QSizeF bounds, QSizeF available)
{
    // An empty size would mean a division by zero or a zoom of 0, so the screen is left unzoomed.
    if (bounds.isEmpty() || available.isEmpty())
        return 1.0;
    // The tighter side decides: 834 x 1194 in 1920 x 1080 gives min(1, 2.30, 0.905), about 0.905.
    // A screen that already fits stays at 1.
    return std::min({1.0, available.width() / bounds.width(), available.height() / bounds.height()});
}
