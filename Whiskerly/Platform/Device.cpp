#include "Device.h"

#include <QCommandLineParser>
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

std::optional<DeviceOptions> parseDeviceOptions(const QStringList& arguments, QString* error)
{
    auto fail = [error](const QString& message) -> std::optional<DeviceOptions> {
        if (error)
            *error = message;
        return std::nullopt;
    };

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption idiomOption(QStringLiteral("idiom"),
                                         QStringLiteral("The device to run as: phone, pad or other."),
                                         QStringLiteral("idiom"));
    const QCommandLineOption sizeOption(QStringLiteral("size"),
                                        QStringLiteral("The screen in points, WIDTHxHEIGHT."),
                                        QStringLiteral("size"));
    parser.addOption(idiomOption);
    parser.addOption(sizeOption);
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));

    DeviceOptions options;
    if (parser.isSet(idiomOption)) {
        const QString value = parser.values(idiomOption).constLast();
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
    options.bounds = Device::defaultBounds(options.idiom);

    if (parser.isSet(sizeOption)) {
        const QString value = parser.values(sizeOption).constLast();
        static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,6})\\s*[xX]\\s*(\\d{1,6})\\s*$"));
        const auto match = pattern.match(value);
        const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
        const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
        if (!match.hasMatch())
            return fail(QStringLiteral("--size must be WIDTHxHEIGHT in whole points, for example 375x812, not '%1'.")
                            .arg(value));
        if (width < 1 || height < 1 || width > maxSide || height > maxSide)
            return fail(QStringLiteral("--size '%1': width and height must each be from 1 to %2 points.")
                            .arg(value)
                            .arg(maxSide));
        options.bounds = QSizeF(width, height);
    }
    return options;
}

double displayScaleToFit(QSizeF bounds, QSizeF available)
{
    if (bounds.isEmpty() || available.isEmpty())
        return 1.0;
    return std::min({1.0, available.width() / bounds.width(), available.height() / bounds.height()});
}
