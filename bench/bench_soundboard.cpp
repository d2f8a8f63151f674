// Time from a touch going down on a soundboard cell to the cell's clip reaching its player's play(),
// through the whole path: window-system event, the cell's touch area, the press handler, the
// engine's playSound. The players are stand-ins that only note the time, so the figure is the app's
// own share of the latency; the audio device adds its buffer on top.
#include "AudioManager.h"
#include "CatCallsView.h"
#include "Device.h"
#include "FakeAudio.h"
#include "Fakes.h"
#include "SoundBoardManager.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(WhiskerlyPlugin)

namespace {
using SteadyClock = std::chrono::steady_clock;
SteadyClock::time_point g_lastPlay;

class TimingPlayer final : public AudioPlayer {
public:
    explicit TimingPlayer(QUrl url) : m_url(std::move(url)) {}
    QUrl url() const override { return m_url; }
    void setVolume(float v) override { m_volume = v; }
    float volume() const override { return m_volume; }
    bool prepareToPlay() override { return true; }
    bool play() override
    {
        g_lastPlay = SteadyClock::now();
        return true;
    }
    bool isPlaying() const override { return false; }

private:
    QUrl m_url;
    float m_volume = 1.0f;
};

class TimingPlayerFactory final : public AudioPlayerFactory {
public:
    std::shared_ptr<AudioPlayer> create(const QUrl& url, QString*) override
    {
        return std::make_shared<TimingPlayer>(url);
    }
};

QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (auto* child : item->childItems()) {
        if (auto* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    MemoryUserDefaults defaults;
    defaults.set(clearReviewNagKey, true);  // no prompt gets in the way of the plays
    RecordingAnalytics analytics;

    // The real main queue and clock; only the devices are stand-ins.
    FakeBundle bundle;
    FakeSession session;
    FakeRecorderFactory recorders;
    TimingPlayerFactory players;
    ScriptedRandom random;
    AudioManager::Platform platform;
    platform.bundle = &bundle;
    platform.session = &session;
    platform.recorders = &recorders;
    platform.players = &players;
    platform.random = &random;
    platform.mainQueue = &MainQueue::main();
    platform.clock = &Clock::current();
    platform.documentsDirectory = [] { return QStringLiteral("/tmp"); };
    AudioManager engine(platform);
    AudioManager::setSharedForTesting(&engine);
    QCoreApplication::processEvents();

    Device::set(Device::Idiom::Phone, QSizeF(375, 812));
    QQuickView view;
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
            centres.append(cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint());
        }
    }

    constexpr int warmUp = 32;
    constexpr int rounds = 1000;
    std::vector<double> pressToPlay;
    pressToPlay.reserve(rounds);
    for (int i = 0; i < warmUp + rounds; ++i) {
        const QPoint at = centres[i % centres.size()];
        g_lastPlay = {};
        const auto pressed = SteadyClock::now();
        QTest::touchEvent(&view, touchscreen).press(0, at, &view);
        QCoreApplication::processEvents();
        const auto played = g_lastPlay;
        QTest::touchEvent(&view, touchscreen).release(0, at, &view);
        QCoreApplication::processEvents();
        if (played == SteadyClock::time_point{}) {
            std::fprintf(stderr, "bench_soundboard: press %d played nothing\n", i);
            return 1;
        }
        if (i >= warmUp)
            pressToPlay.push_back(std::chrono::duration<double, std::milli>(played - pressed).count());
    }

    std::printf("soundboard_press_to_play_median: %.4f ms\n", percentile(pressToPlay, 0.5));
    std::printf("soundboard_press_to_play_p99: %.4f ms\n", percentile(pressToPlay, 0.99));
    std::printf("soundboard_press_to_play_max: %.4f ms\n", percentile(pressToPlay, 1.0));
    AudioManager::setSharedForTesting(nullptr);
    return 0;
}
