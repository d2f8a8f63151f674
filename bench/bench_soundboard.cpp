// Time from a touch going down on a soundboard cell to its call's first sample handed to the audio
// server, through the whole path: the window-system event, the cell's touch area, the press handler,
// the engine's playSound on its prepared player, the mixer's next buffer. The cells' clips are short
// constant levels, so that the first buffer that is not silent is the call's.
//
// Needs an audio server; scripts/run-bench.sh starts the private one of the tests when none is given.
#include "AudioManager.h"
#include "BenchSupport.h"
#include "Bundle.h"
#include "CatCallsView.h"
#include "Device.h"
#include "FakeAudio.h"
#include "Fakes.h"
#include "QuickItems.h"
#include "SdlAudioDevice.h"
#include "SdlAudioPlayer.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <cstdio>
#include <random>

Q_IMPORT_QML_PLUGIN(WhiskerlyPlugin)


int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (!bench::hasAudioServer("bench_soundboard"))
        return 1;
    MemoryUserDefaults defaults;
    defaults.set(clearReviewNagKey, true);  // no prompt gets in the way of the plays
    RecordingAnalytics analytics;

    QTemporaryDir dir;
    for (int i = 1; i <= 16; ++i) {
        if (!bench::writeLevelClip(dir.filePath(QStringLiteral("cat_call_%1.caf").arg(i, 2, 10, QLatin1Char('0'))), 0.02))
            return 1;
    }
    DirectoryBundle bundle(dir.path());

    // The real main queue, clock and players; a granted permission prepares every cell's player.
    FakeSession session;
    FakeRecorderFactory recorders;
    SdlAudioPlayerFactory players;
    ScriptedRandom random;
    AudioManager::Platform platform;
    platform.bundle = &bundle;
    platform.session = &session;
    platform.recorders = &recorders;
    platform.players = &players;
    platform.random = &random;
    platform.mainQueue = &MainQueue::main();
    platform.clock = &Clock::current();
    platform.documentsDirectory = [&dir] { return dir.path(); };
    AudioManager engine(platform);
    AudioManager::setSharedForTesting(&engine);
    QCoreApplication::processEvents();
    if (engine.audioPlayers().size() != 16) {
        std::fprintf(stderr, "bench_soundboard: %lld players prepared\n", qlonglong(engine.audioPlayers().size()));
        return 1;
    }

    Device::set(Device::Idiom::Phone, QSizeF(375, 812));
    CatCallsView model;
    QQuickView view;
    view.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(375, 812);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Whiskerly/Screens/CatCallsView.qml")));
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "bench_soundboard: the window did not show\n");
        return 1;
    }
    QPointingDevice* touchscreen = QTest::createTouchDevice();
    QList<QPoint> centres;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            auto* cell = findItem(view.rootObject(), QStringLiteral("cell_%1_%2").arg(row).arg(column));
            if (!cell)
                return 1;
            centres.append(cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint());
        }
    }

    // The first seconds after opening the output can stall on an idle sink.
    QTest::qWait(2000);
    bench::FirstSample::install();
    std::mt19937 phase(7);
    std::uniform_int_distribution<int> phaseUs(0, 7000);
    constexpr int warmUp = 16;
    constexpr int presses = 300;
    std::vector<double> pressToSample;
    for (int i = 0; i < warmUp + presses; ++i) {
        const QPoint at = centres[i % centres.size()];
        // Each press lands anywhere in the mixer's 5.8 ms cycle, after the last play has gone quiet.
        QTest::qWait(30);
        std::this_thread::sleep_for(std::chrono::microseconds(phaseUs(phase)));
        bench::FirstSample::arm();
        const int64_t pressed = bench::nowNs();
        QTest::touchEvent(&view, touchscreen).press(0, at, &view);
        const int64_t heard = bench::FirstSample::wait(std::chrono::seconds(2));
        QTest::touchEvent(&view, touchscreen).release(0, at, &view);
        QCoreApplication::processEvents();
        if (heard == 0) {
            std::fprintf(stderr, "bench_soundboard: press %d was never heard\n", i);
            return 1;
        }
        if (i >= warmUp)
            pressToSample.push_back(double(heard - pressed) / 1e6);
    }
    bench::FirstSample::uninstall();

    std::printf("soundboard_press_to_first_sample_median: %.2f ms\n", bench::percentile(pressToSample, 0.5));
    std::printf("soundboard_press_to_first_sample_p99: %.2f ms\n", bench::percentile(pressToSample, 0.99));
    std::printf("soundboard_press_to_first_sample_max: %.2f ms\n", bench::percentile(pressToSample, 1.0));
    AudioManager::setSharedForTesting(nullptr);
    return 0;
}
