/*
 * Drives a HomeScreenView the way its surroundings would, with appearances, touches, scene phases
 * and motion samples, and checks the notice, the voice panel and the shake picture. Sound, time,
 * motion, stored defaults and analytics are fakes, so a test moves the clock itself and then reads
 * what was played, stored or logged. Shake detection runs between an active scene phase and the
 * next inactive or background one, so the shake tests make the scene active before they push
 * samples. The Device is global, and tests that change its idiom put the phone back at the end.
 */
#include "ButtonsView.h"
#include "CatVoicesView.h"
#include "Device.h"
#include "FakeAudio.h"
#include "FakeMotionManager.h"
#include "Fakes.h"
#include "HomeScreenView.h"
#include "NoticeView.h"

#include <QtTest>

namespace {
// A home screen on a phone with its engine and fakes, ready for input. The defaults and analytics
// are not handed to the view, yet its writes arrive in them, so they have to be alive while it is
// used.
struct Fixture {
    Fixture()
    {
        Device::set(Device::Idiom::Phone, QSizeF(375, 812));
        engine = fx.makeEngine();
        home = std::make_unique<HomeScreenView>(engine.get(), &motion);
        // Work queued during construction runs here, so that it does not mix with what a test
        // triggers later.
        fx.time.runPending();
    }
    // Members are destroyed in reverse order: the view goes first, then the engine it points to,
    // and the fakes last. Keep home and engine at the end.
    FakeAudioPlatform fx;
    MemoryUserDefaults defaults;
    RecordingAnalytics analytics;
    FakeMotionManager motion;
    std::unique_ptr<AudioManager> engine;
    std::unique_ptr<HomeScreenView> home;
};
} // namespace

class HomeScreenTest : public QObject {
    Q_OBJECT

private slots:
    void noticeAtAppearanceUntilAccepted_data()
    {
        QTest::addColumn<QVariant>("eula");
        QTest::addColumn<bool>("shows");
        // An invalid QVariant stands for a key that was never stored; the test then skips the
        // write.
        QTest::newRow("fresh install") << QVariant() << true;
        QTest::newRow("accepted") << QVariant(true) << false;
        QTest::newRow("false") << QVariant(false) << true;
        // Just a stored bool counts. QVariant's own toBool would turn this text, and the integer
        // in the next row, into true and hide the notice.
        QTest::newRow("a text counts as not accepted") << QVariant(QStringLiteral("true")) << true;
        QTest::newRow("an integer counts as not accepted") << QVariant(qint64(1)) << true;
    }
    void noticeAtAppearanceUntilAccepted()
    {
        QFETCH(QVariant, eula);
        QFETCH(bool, shows);
        Fixture f;
        if (eula.isValid())
            f.defaults.set(eulaKey, eula);
        f.home->appear();
        QCOMPARE(f.home->noticeIsShowing(), shows);
        // The notice object exists exactly while the flag is raised.
        QCOMPARE(f.home->notice() != nullptr, shows);
    }

    void acceptingTheNotice()
    {
        Fixture f;
        f.home->appear();
        NoticeView* notice = f.home->notice();
        // The notice is transparent until fadeIn is called. Delay and duration are plain values
        // for whoever draws it, so the opacity is 1 right after the call, with no time passing.
        QCOMPARE(notice->opacity(), 0.0);
        QCOMPARE(notice->fadeInDelay, 0.3);
        QCOMPARE(notice->fadeInDuration, 0.2);
        notice->fadeIn();
        QCOMPARE(notice->opacity(), 1.0);
        QCOMPARE(notice->okPicture(), QStringLiteral("notice_ok.png"));
        // A touch on OK that the system cancels only lets go of the button.
        notice->okPressChanged();
        notice->okPressCanceled();
        QCOMPARE(notice->okPicture(), QStringLiteral("notice_ok.png"));
        QVERIFY(!f.defaults.values.contains(eulaKey));
        QVERIFY(f.home->noticeIsShowing());
        notice->okPressChanged();
        // A press reports changes repeatedly while it lasts. The second one must leave the button
        // pressed, not toggle it back.
        notice->okPressChanged();
        QCOMPARE(notice->okPicture(), QStringLiteral("notice_ok_selected.png"));
        // "eula" is stored before the flags are lowered.
        QList<bool> eulaWhenHidden;
        // Reads the stored value at the moment of the signal. Lowering the flag first would record
        // false, and a second signal would add another entry, so the expected list of one true
        // checks both.
        connect(f.home.get(), &HomeScreenView::noticeChanged, f.home.get(),
                [&] { eulaWhenHidden.append(userDefaultBool(eulaKey).value_or(false)); });
        notice->accept();
        QCOMPARE(eulaWhenHidden, QList<bool>{true});
        QCOMPARE(f.defaults.values.value(eulaKey), QVariant(true));
        QVERIFY(!f.home->noticeIsShowing());
        QVERIFY(!f.home->notice());
        QCOMPARE(f.home->noticeOnScreen(), notice);  // drawn while it fades out
        // Appearing again reads the stored acceptance and must not bring the notice back.
        f.home->appear();
        QVERIFY(!f.home->noticeIsShowing());
        // Raised again by hand, a new notice starts transparent and unpressed.
        f.home->setNoticeIsShowing(true);
        QCOMPARE(f.home->notice()->opacity(), 0.0);
        QVERIFY(!f.home->notice()->isOKPressed());
    }

    void noticePicturesPerIdiom_data()
    {
        QTest::addColumn<int>("idiom");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("okPressed");
        QTest::newRow("phone") << int(Device::Idiom::Phone) << "notice_text.png" << "notice_ok_selected.png";
        QTest::newRow("pad") << int(Device::Idiom::Pad) << "notice_text~ipad.png" << "notice_ok_selected~ipad.png";
        QTest::newRow("other") << int(Device::Idiom::Other) << "notice_text.png" << "notice_ok_selected.png";
    }
    void noticePicturesPerIdiom()
    {
        QFETCH(int, idiom);
        QFETCH(QString, text);
        QFETCH(QString, okPressed);
        // All rows share one size, so the idiom alone can account for the different pictures.
        Device::set(Device::Idiom(idiom), QSizeF(834, 1194));
        bool showing = true;
        NoticeView notice(Binding<bool>::constant(showing));
        QCOMPARE(notice.textPicture(), text);
        notice.okPressChanged();
        QCOMPARE(notice.okPicture(), okPressed);
        // The Device outlives this test, so the phone goes back for the tests that follow.
        Device::set(Device::Idiom::Phone, QSizeF(375, 812));
    }

    void voicePanelPictures_data()
    {
        QTest::addColumn<int>("idiom");
        QTest::addColumn<qint64>("entry");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("picture");
        QTest::newRow("entry 0") << int(Device::Idiom::Phone) << qint64(0) << "idle" << "cat_voice_01.jpg";
        // Entries count from 0 and pictures from 01, so entry 5 shows picture 06.
        QTest::newRow("entry 5") << int(Device::Idiom::Phone) << qint64(5) << "idle" << "cat_voice_06.jpg";
        QTest::newRow("pad entry 2") << int(Device::Idiom::Pad) << qint64(2) << "idle" << "cat_voice_03~ipad.jpg";
        QTest::newRow("other idiom") << int(Device::Idiom::Other) << qint64(2) << "idle" << "cat_voice_03.jpg";
        QTest::newRow("recording") << int(Device::Idiom::Phone) << qint64(1) << "recording" << "recording_text.jpg";
        QTest::newRow("pad translating") << int(Device::Idiom::Pad) << qint64(1) << "translating"
                                         << "translating_text~ipad.jpg";
        QTest::newRow("both: recording wins") << int(Device::Idiom::Pad) << qint64(1) << "both"
                                              << "recording_text~ipad.jpg";
    }
    void voicePanelPictures()
    {
        QFETCH(int, idiom);
        QFETCH(qint64, entry);
        QFETCH(QString, state);
        QFETCH(QString, picture);
        Fixture f;
        // This has to follow the Fixture, whose constructor sets the phone and would overwrite the
        // idiom under test.
        Device::set(Device::Idiom(idiom), QSizeF(834, 1194));
        f.home->setCurrentCatVoicesIndex(entry);
        // The state "both" passes through both branches, so a translation is already playing when
        // the recording starts.
        if (state == QLatin1String("translating") || state == QLatin1String("both"))
            f.engine->playTranslation(5.0, 0);
        if (state == QLatin1String("recording") || state == QLatin1String("both"))
            f.engine->startRecording();
        QCOMPARE(f.home->catVoices()->voicePicture(), picture);
        QCOMPARE(f.home->catVoices()->isIdle(), state == QLatin1String("idle"));
        Device::set(Device::Idiom::Phone, QSizeF(375, 812));
    }

    void voicePanelPlaysOncePerTouch()
    {
        Fixture f;
        f.home->setCurrentCatVoicesIndex(5);
        CatVoicesView* panel = f.home->catVoices();
        panel->touchChanged();
        // Further changes within one touch must neither restart the sound nor log again;
        // touchEnded makes the panel ready for the next touch.
        panel->touchChanged();
        panel->touchChanged();
        QCOMPARE(f.fx.players.totalPlays(), 1);
        QCOMPARE(f.engine->audioPlayers().value(f.engine->previewLibrary()[5])->isPlaying(), true);
        QCOMPARE(f.analytics.events.size(), 1);
        QCOMPARE(f.analytics.events[0].first, QStringLiteral("soundboard"));
        // Entry 5, the all-voices entry, is logged as -1 and not as its index. A missing value
        // would read as 0, so this also proves that the key is there.
        QCOMPARE(f.analytics.events[0].second.value(QStringLiteral("sound")).toInt(), -1);
        panel->touchEnded();
        QVERIFY(!panel->isPlaying());
        panel->touchChanged();
        QCOMPARE(f.analytics.events.size(), 2);
        QCOMPARE(f.home->currentCatVoicesIndex(), qint64(5));
    }

    void voicePanelIgnoresTouchesWhileBusy()
    {
        Fixture f;
        f.engine->startRecording();
        // While a recording runs, a whole touch leaves no trace: no sound and no event.
        f.home->catVoices()->touchChanged();
        f.home->catVoices()->touchEnded();
        QCOMPARE(f.analytics.events.size(), 0);
        QCOMPARE(f.fx.players.totalPlays(), 0);
    }

    void voicePanelWithAMissingSamplePlaysNothing()
    {
        FakeAudioPlatform fx;
        // The sample is removed and the random numbers are scripted before the engine is made, so
        // that it meets both from the start. Fixture builds its engine in the constructor, too
        // early for this, so the parts are set up by hand.
        fx.bundle.removeFile(QStringLiteral("cat_voice_02_a_01.caf"));
        fx.random.script = {1, 1, 1, 1, 1, 3, 1};
        MemoryUserDefaults defaults;
        RecordingAnalytics analytics;
        FakeMotionManager motion;
        auto engine = fx.makeEngine();
        QCOMPARE(engine->previewLibrary().size(), 6);  // the missing sample keeps its slot
        HomeScreenView home(engine.get(), &motion);
        home.setCurrentCatVoicesIndex(1);
        const int before = fx.players.totalPlays();
        home.catVoices()->touchChanged();
        QCOMPARE(fx.players.totalPlays(), before);
        // The touch is logged even though there was nothing to play.
        QCOMPARE(analytics.events.size(), 1);
        // The all-voices entry keeps its own sample.
        home.catVoices()->touchEnded();
        home.setCurrentCatVoicesIndex(5);
        home.catVoices()->touchChanged();
        QCOMPARE(fx.players.totalPlays(), before + 1);
        // A single name in the list also shows that the touch on entry 1 did not fall back to
        // another sample.
        QCOMPARE(fx.players.playedNames(), QStringList{QStringLiteral("cat_voice_03_a_01.caf")});
    }

    void shakeThreshold_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        QTest::addColumn<bool>("shake");
        // The limit itself is not a shake, and axes are judged one by one: the length of this
        // vector is about 3.35, which would pass 2.0 if the axes were combined.
        QTest::newRow("exactly 2.0") << 2.0 << 1.9 << -1.9 << false;
        QTest::newRow("-2.5 on x") << -2.5 << 0.0 << 0.0 << true;
        QTest::newRow("2.01 on z") << 0.0 << 0.0 << 2.01 << true;
        QTest::newRow("-2.0 on y") << 0.0 << -2.0 << 0.0 << false;
    }
    void shakeThreshold()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        QFETCH(bool, shake);
        Fixture f;
        f.home->scenePhaseChanged(ScenePhase::active);
        // push tells whether anyone received the sample, so a false result cannot be mistaken for
        // a quiet one.
        QVERIFY(f.motion.push(x, y, z));
        QCOMPARE(f.home->easterEggShowing(), shake);
    }

    void shakeSequence()
    {
        Fixture f;
        f.home->scenePhaseChanged(ScenePhase::active);
        QCOMPARE(f.motion.interval, 0.1);
        f.motion.push(std::nullopt);  // an update without a sample
        QVERIFY(!f.home->easterEggShowing());
        f.motion.push(3.0, 0, 0);
        QVERIFY(f.home->easterEggShowing());
        // The scale jumps to its target at once; 1.5 is the length of the animation towards it,
        // the same as the time until the picture hides.
        QCOMPARE(f.home->easterEggScale(), 1.1);
        QCOMPARE(f.home->easterEggScaleAnimation(), 1.5);
        QCOMPARE(f.fx.players.playedNames(), QStringList{"cat_call_06.caf"});
        f.fx.time.advance(1.0);
        // One second in, this must not prolong the display: the picture still hides 1.5 seconds
        // after the first shake, not at 2.5.
        f.motion.push(0, 3.0, 0);  // ignored while showing
        QCOMPARE(f.fx.players.totalPlays(), 1);
        // The event is logged when the picture hides, not when the shake is felt.
        QCOMPARE(f.analytics.events.size(), 0);
        // Stops a billionth of a second short of 1.5; the next step of two billionths crosses it.
        // Together they pin the moment of hiding from both sides.
        f.fx.time.advance(0.5 - 1e-9);
        QVERIFY(f.home->easterEggShowing());
        f.fx.time.advance(2e-9);
        QVERIFY(!f.home->easterEggShowing());
        QCOMPARE(f.analytics.events.size(), 1);
        QCOMPARE(f.analytics.events[0].first, QStringLiteral("shake"));
        QVERIFY(f.analytics.events[0].second.isEmpty());
        // A new shake starts again from scale 1.0.
        QList<double> scales;
        // Collects the scale at each change signal. The reset to 1.0 has to be announced before
        // 1.1, otherwise the second animation would have nothing to grow from.
        connect(f.home.get(), &HomeScreenView::easterEggChanged, f.home.get(),
                [&] { scales.append(f.home->easterEggScale()); });
        f.fx.time.advance(0.1);
        f.motion.push(0, 0, -4.0);
        QCOMPARE(scales.first(), 1.0);
        QCOMPARE(scales.last(), 1.1);
        QCOMPARE(f.fx.players.totalPlays(), 2);
    }

    void shakeDetectionFollowsTheScenePhase()
    {
        Fixture f;
        QCOMPARE(f.motion.starts, 0);  // the first phase starts nothing by itself
        f.home->scenePhaseChanged(ScenePhase::active);
        // A repeated active phase must not start detection twice.
        f.home->scenePhaseChanged(ScenePhase::active);
        QCOMPARE(f.motion.starts, 1);
        f.home->scenePhaseChanged(ScenePhase::inactive);
        QVERIFY(!f.motion.isDeviceMotionActive());
        f.home->scenePhaseChanged(ScenePhase::active);
        QCOMPARE(f.motion.starts, 2);
        f.home->scenePhaseChanged(ScenePhase::background);
        QVERIFY(!f.motion.push(3.0, 0, 0));
        // One stop for inactive and one for background, matching the two starts.
        QCOMPARE(f.motion.stops, 2);
    }

    void noDeviceMotionNoShake()
    {
        Fixture f;
        // Availability is switched off after the view was built, so it has to be looked up when
        // the phase changes, not remembered from construction.
        f.motion.available = false;
        f.home->scenePhaseChanged(ScenePhase::active);
        QCOMPARE(f.motion.starts, 0);
        f.home->scenePhaseChanged(ScenePhase::background);
        // Stopping is tied to detection that is running, so without a start there is no stop
        // either.
        QCOMPARE(f.motion.stops, 0);
    }

    void hideRunsAfterDetectionStopped()
    {
        Fixture f;
        f.home->scenePhaseChanged(ScenePhase::active);
        f.motion.push(2.5, 0, 0);
        f.home->scenePhaseChanged(ScenePhase::background);
        // Leaving the foreground stops the samples but not the pending hide: after 1.5 seconds the
        // picture is gone and its event logged, so it cannot stay stuck on screen.
        f.fx.time.advance(1.5);
        QVERIFY(!f.home->easterEggShowing());
        QCOMPARE(f.analytics.events.size(), 1);
    }
};

QTEST_GUILESS_MAIN(HomeScreenTest)
#include "tst_homescreen.moc"
