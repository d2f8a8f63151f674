// The command-line options, one argument per line of the input: any arguments give a device, the
// help, the version or a message naming what is wrong, never a screen outside 1 to 16384 points.
#include "Device.h"
#include "FuzzCheck.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList arguments{QStringLiteral("whiskerly")};
    if (!input.isEmpty())
        arguments += input.split(QLatin1Char('\n'));
    DeviceCommandLine commandLine;
    switch (commandLine.parse(arguments)) {
    case DeviceCommandLine::Outcome::error:
        FUZZ_CHECK(!commandLine.errorText().isEmpty());
        return 0;
    case DeviceCommandLine::Outcome::help:
    case DeviceCommandLine::Outcome::version:
        return 0;  // the parser's own texts, printed by the app
    case DeviceCommandLine::Outcome::run:
        break;
    }
    const QSizeF bounds = commandLine.options().bounds;
    FUZZ_CHECK(bounds.width() >= 1 && bounds.width() <= 16384 && bounds.height() >= 1 && bounds.height() <= 16384);
    FUZZ_CHECK(bounds.width() == int(bounds.width()) && bounds.height() == int(bounds.height()));
    return 0;
}
