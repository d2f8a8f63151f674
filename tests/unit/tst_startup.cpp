/*
 * Checks what happens when the app starts and when its window changes state. Building WhiskerlyApp
 * opens the analytics session before a shared object exists, and rootView then makes the content
 * and the audio engine once, however often it is called. Window focus and visibility become scene
 * phases, which are passed on only when they change. The fakes go in before the app or the views
 * are built, since shared pointers lead to them, and those pointers have to be cleared before the
 * fakes they name are gone.
 */
#include "AppVersion.h"
#include "BuildInfo.h"
#include "ContentView.h"
#include "FakeAudio.h"
#include "FakeMotionManager.h"
#include "Fakes.h"
#include "NotificationManager.h"
#include "SoundBoardManager.h"
#include "WhiskerlyApp.h"

#include <QtTest>

namespace {
// Notes what the audio session had been asked when the analytics session started.
class StartupAnalytics final : public AnalyticsClient {
public:
    // Registers itself as the shared client, so it has to exist before WhiskerlyApp is built; the
    // destructor clears the pointer again.
    explicit StartupAnalytics(const FakeSession& session) : m_session(session) { AnalyticsClient::setShared(this); }
    ~StartupAnalytics() override { AnalyticsClient::setShared(nullptr); }
    void startSession(const QString& key, const QVariantMap& options) override
    {
        keys.append(key);
        this->options = options;
        // Freezes the counter at this moment, which turns the order of two calls into a number: 0
        // means analytics came first.
        permissionRequestsAtStart = m_session.permissionRequests;
    }
    void logEvent(const QString&, const QVariantMap&) override {}
    QStringList keys;
    QVariantMap options;
    // -1 tells a session that never started from one that started before a permission request.
    int permissionRequestsAtStart = -1;

private:
    // Only a reference, so the session must outlive this object; in the test fx is declared first
    // and destroyed last.
    const FakeSession& m_session;
};
} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void analyticsFirstThenTheSharedObjectsOnce()
    {
        FakeAudioPlatform fx;
        MemoryUserDefaults defaults;
        FakeMotionManager motion;
        StartupAnalytics analytics(fx.session);
        AudioManager::setSharedPlatform(fx.platform());

        WhiskerlyApp app;
        // Comparing the whole list also proves that the session was started just once.
        QCOMPARE(analytics.keys, QStringList{QString::fromLatin1(BuildInfo::analyticsKey)});
        QCOMPARE(analytics.options.value(QStringLiteral("appVersion")).toString(), appVersionString());
        QCOMPARE(analytics.options.value(QStringLiteral("crashReporting")), QVariant(true));
        QCOMPARE(analytics.options.value(QStringLiteral("logLevel")), QVariant(1));
        QCOMPARE(analytics.permissionRequestsAtStart, 0);  // no shared object exists yet

        QObject owner;
        ContentView* first = app.rootView(&motion, &owner);
        AudioManager* engine = AudioManager::shared();
        QCOMPARE(fx.session.permissionRequests, 1);
        // A second build of the content makes nothing new.
        QCOMPARE(app.rootView(&motion, &owner), first);
        QCOMPARE(AudioManager::shared(), engine);
        QCOMPARE(fx.session.permissionRequests, 1);
        QCOMPARE(&SoundBoardManager::shared(), &SoundBoardManager::shared());
        QVERIFY(!NotificationManager::shared().appState);
        QVERIFY(!NotificationManager::shared().notificationDelegate);
        // The engine is asked whether it can record only after the work queued on the fake clock
        // has run.
        fx.time.runPending();
        QVERIFY(engine->canRecord());
    }

    void scenePhaseOfTheWindow_data()
    {
        QTest::addColumn<bool>("focused");
        // The enums travel as ints, so the columns need no metatype of their own.
        QTest::addColumn<int>("visibility");
        QTest::addColumn<int>("phase");
        QTest::newRow("focused") << true << int(QWindow::Windowed) << int(ScenePhase::active);
        QTest::newRow("focused, full screen") << true << int(QWindow::FullScreen) << int(ScenePhase::active);
        QTest::newRow("unfocused") << false << int(QWindow::Windowed) << int(ScenePhase::inactive);
        // Like the row above it has no focus, so here the visibility alone turns inactive into
        // background.
        QTest::newRow("minimised") << false << int(QWindow::Minimized) << int(ScenePhase::background);
        QTest::newRow("hidden") << false << int(QWindow::Hidden) << int(ScenePhase::background);
    }
    void scenePhaseOfTheWindow()
    {
        QFETCH(bool, focused);
        QFETCH(int, visibility);
        QFETCH(int, phase);
        QCOMPARE(int(ContentView::phaseForWindow(focused, QWindow::Visibility(visibility))), phase);
    }

    // Five window reports give three phases: the repeated focused state adds nothing, and neither
    // does closing a window that is already in the background.
    void phaseChangesReachTheScreenOnce()
    {
        FakeAudioPlatform fx;
        MemoryUserDefaults defaults;
        RecordingAnalytics analytics;
        FakeMotionManager motion;
        auto engine = fx.makeEngine();
        AudioManager::setSharedForTesting(engine.get());
        HomeScreenView home(engine.get(), &motion);
        ContentView root(&home);
        QList<ScenePhase> phases;
        connect(&root, &ContentView::scenePhaseChanged, &root, [&](ScenePhase p) { phases.append(p); });
        root.windowStateChanged(false, QWindow::Windowed);
        root.windowStateChanged(true, QWindow::Windowed);
        root.windowStateChanged(true, QWindow::Windowed);  // no change
        root.windowStateChanged(false, QWindow::Minimized);
        root.windowClosing();
        QCOMPARE(phases, (QList<ScenePhase>{ScenePhase::inactive, ScenePhase::active, ScenePhase::background}));
        // Two reports of a focused window start motion once, because only the first of them
        // changes the phase.
        QCOMPARE(motion.starts, 1);
        QCOMPARE(home.catCalls()->scenePhase(), ScenePhase::background);
        // Cleared while engine is still alive, so the shared pointer does not outlast the object
        // it names.
        AudioManager::setSharedForTesting(nullptr);
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
