// The cross-promotion panel against a local HTTPS server that answers badly: the process's peak
// resident memory while the store's reply never ends and while titles.txt is 2.6 GB (goal: under
// 150 MB each), and how long a list of 15,000 apps takes from the panel's start to its first row.
// Starts its own server (scripts/test-https-server.sh) and stops it by the PID that the script keeps.
#include "FakeAudio.h"
#include "FakeNetwork.h"
#include "Fakes.h"
#include "PanelWindow.h"
#include "TestHttpsServer.h"
#include "XPromoView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace {
// The peak resident set since the last reset, in MB.
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

void resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

bool serverScript(const QString& command, const QString& dir)
{
    QProcess script;
    script.start(QStringLiteral("bash"), {QStringLiteral(WHISKERLY_SOURCE_DIR "/scripts/test-https-server.sh"), command, dir});
    return script.waitForFinished(30000) && script.exitCode() == 0;
}

// One panel on screen until `done` holds (at most 30 s): how long that took, in ms, or none.
std::optional<double> showPanel(const TestHttpsServer& server, const TestHttpsServer::Prefixes& prefixes,
                                const std::function<bool(const XPromoView&, const ConsoleCapture&)>& done)
{
    ConsoleCapture console;
    const auto http = server.client(true, prefixes, 10000);
    RecordingStoreSheet sheet;
    ScriptedRandom random;
    bool showing = true;
    XPromoView panel(Binding<bool>::constant(showing), CrossPromoPlatform{http.get(), &sheet, &random});
    QElapsedTimer clock;
    clock.start();
    PanelWindow window(&panel, http.get(), Device::Idiom::Phone, QSize(375, 812));
    if (!runUntil([&] { return done(panel, console); }, 30000))
        return std::nullopt;
    return double(clock.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir(QStringLiteral("/tmp/whiskerly-bench-https-XXXXXX"));
    if (!dir.isValid() || !serverScript(QStringLiteral("start"), dir.path())) {
        std::fprintf(stderr, "bench_xpromo: the HTTPS server did not start\n");
        return 1;
    }
    qputenv("WHISKERLY_HTTPS_SERVER_DIR", dir.path().toLocal8Bit());
    int status = 0;
    {
        TestHttpsServer server;
        const auto printed = [](const XPromoView&, const ConsoleCapture& console) { return !console.lines.isEmpty(); };

        // Warm: the QML compiled, the fonts loaded, the first TLS session made.
        showPanel(server, {}, [](const XPromoView& panel, const ConsoleCapture&) { return panel.bannerData().has_value(); });

        resetPeakRss();
        TestHttpsServer::Prefixes endless;
        endless.store = QStringLiteral("fault/endless/store");
        if (showPanel(server, endless, printed))
            std::printf("xpromo_endless_body_peak_rss: %.1f MB (goal < 150)\n", peakRssMb());
        else
            status = 1;

        resetPeakRss();
        TestHttpsServer::Prefixes oversized;
        oversized.publisher = QStringLiteral("fault/oversized-titles/publisher");
        if (showPanel(server, oversized, printed))
            std::printf("xpromo_oversized_titles_peak_rss: %.1f MB (goal < 150)\n", peakRssMb());
        else
            status = 1;

        TestHttpsServer::Prefixes many;
        many.store = QStringLiteral("gen/many/15000");
        if (const auto ms = showPanel(server, many, [](const XPromoView& panel, const ConsoleCapture&) {
                return panel.appDetails().size() == 15000;
            }))
            std::printf("xpromo_15000_apps_to_list: %.1f ms\n", *ms);
        else
            status = 1;
    }
    serverScript(QStringLiteral("stop"), dir.path());
    return status;
}
