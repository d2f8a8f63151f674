/*
 * Sends each line to the installed sink or, flushed, to standard output, under one mutex.
 */
#include "Console.h"

#include <QMutex>

#include <cstdio>

namespace {
QMutex g_mutex;
Console::Sink g_sink;
} // namespace

void Console::print(const QString& line)
{
    QMutexLocker lock(&g_mutex);
    if (g_sink) {
        // The mutex is held here, so a sink must not call print() or setSink().
        g_sink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

Console::Sink Console::setSink(Sink sink)
{
    QMutexLocker lock(&g_mutex);
    std::swap(g_sink, sink);
    return sink;
}
