// The app as it starts, for bench_startup: prints when its window shows its first frame (FirstFrame.h)
// and quits. With --idle it stays on a second, then prints "idle_cpu_percent: P", the CPU time per
// second of the idle home screen over five seconds (its pulsing record button, the open audio device).
// Links what the app links and nothing more.
#include "Device.h"
#include "FirstFrame.h"
#include "WhiskerlyApp.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

namespace {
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
    const bool idle = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Whiskerly"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brindlewick"));
    WhiskerlyRun run(DeviceOptions{});
    QQuickWindow* window = run.window();
    if (!window)
        return 1;
    // The teardown is not what is measured: leave at once.
    if (!idle) {
        bench::reportFirstFrame(window, [] { std::_Exit(0); });
        QTimer::singleShot(10000, &app, [] { std::_Exit(1); });  // never shown
        return app.exec();
    }

    // Let the start settle for a second after the first frame, then measure the idle screen.
    double cpu0 = 0;
    QElapsedTimer measured;
    bench::reportFirstFrame(window, [&] {
        QTimer::singleShot(1000, &app, [&] {
            cpu0 = cpuSeconds();
            measured.start();
            QTimer::singleShot(5000, &app, &QCoreApplication::quit);
        });
    });
    QTimer::singleShot(20000, &app, [] { std::_Exit(1); });
    app.exec();
    std::printf("idle_cpu_percent: %.1f\n", (cpuSeconds() - cpu0) / (double(measured.elapsed()) / 1000.0) * 100.0);
    return 0;
}
