/*
 * Formats a port's type and name for logged route lists.
 */
#include "AudioSession.h"

QString AudioSessionPortDescription::description() const
{
    return QStringLiteral("<Port: type = %1; name = %2>").arg(portType, portName);
}
