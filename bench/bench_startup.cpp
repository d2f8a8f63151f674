// Start-up and idle cost of the real app, as installed afresh (the first-run notice shows): from process
// start to the home screen's first frame, and the
// CPU time per second of the idle home screen with its pulsing record button (software renderer, the
// open audio device included).
#include "Device.h"
#include "WhiskerlyApp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {
// Seconds since this process started, from its start time in /proc/self/stat.
double secondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();  // field 22 of the whole line
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    return double(boot.tv_sec) + double(boot.tv_nsec) / 1e9 - startTicks / double(sysconf(_SC_CLK_TCK));
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char* argv[])
{
    // A fresh install each run: settings and data in a directory of its own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("WhiskerlyBench"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brindlewick"));
    WhiskerlyRun run(DeviceOptions{});
    QQuickWindow* window = run.window();
    if (!window)
        return 1;
    double firstFrame = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (firstFrame < 0)
            firstFrame = secondsSinceProcessStart();
    });
    QElapsedTimer waited;
    waited.start();
    while (firstFrame < 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("startup_to_first_frame: %.1f ms\n", firstFrame * 1000);

    // Let the start settle, then measure the idle screen for five seconds.
    while (waited.elapsed() < 11000 && waited.elapsed() < firstFrame * 1000 + 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double cpu0 = cpuSeconds();
    QElapsedTimer idle;
    idle.start();
    QTimer::singleShot(5000, &app, &QCoreApplication::quit);
    app.exec();
    const double percent = (cpuSeconds() - cpu0) / (double(idle.elapsed()) / 1000.0) * 100.0;
    std::printf("idle_home_screen_cpu: %.1f %%\n", percent);
    return 0;
}
