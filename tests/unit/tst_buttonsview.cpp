/*
 * Drives the record button and the two voice arrows with touch calls, against fake audio and a
 * clock moved by hand. A touch is one or more changed calls followed by an ended call. On the idle
 * button the release decides the outcome: a short touch leaves the recording running, a longer one
 * stops it and leads to a translation or the no-speech alert. runPending lets queued work reach
 * the view, so it usually comes before a look at labels and pictures. Results are read from the
 * view, the engine's flags, the fakes and the analytics events.
 */
#include "ButtonsView.h"
#include "FakeAudio.h"
#include "Fakes.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
using Label = ButtonsView::Label;

// Members are destroyed in reverse order: the view goes first, then the engine whose raw pointer
// it holds, and the fakes last. Keep the declarations in this order, or the view could outlive its
// engine.
struct Fixture {
    Fixture(bool grant = true)
    {
        // Set before the engine is made and the first queued work runs, so neither can see the
        // fake's default permission.
        fx.session.grant = grant;
        engine = fx.makeEngine();
        view = std::make_unique<ButtonsView>(engine.get(), Binding<qint64>::constant(voice));
        fx.time.runPending();  // the first drawing
    }
    // A touch on the record button held for `seconds` at a steady peak.
    void hold(double seconds, float peak = -10.0f)
    {
        // Put in place before the touch, because the recording starts when the finger goes down
        // and not when it lifts. The tests treat a peak of -10 as speech and -160 as silence.
        auto recorder = std::make_shared<FakeRecorder>();
        recorder->peaks = {peak};
        fx.recorders.next = recorder;
        view->recordTouchChanged();
        fx.time.runPending();
        view->recordTouchChanged();  // a move of the same finger
        fx.time.advance(seconds);
        view->recordTouchEnded();
        fx.time.runPending();
    }
    void tap(double seconds = 0.1)
    {
        view->recordTouchChanged();
        fx.time.advance(seconds);
        view->recordTouchEnded();
        fx.time.runPending();
    }

    FakeAudioPlatform fx;
    RecordingAnalytics analytics;
    qint64 voice = 0;
    std::unique_ptr<AudioManager> engine;
    std::unique_ptr<ButtonsView> view;
};
} // namespace

class ButtonsViewTest : public QObject {
    Q_OBJECT

private slots:
    void idleButtonPulsesFromTheStart()
    {
        Fixture f;
        QCOMPARE(f.view->recordButtonLabel(), Label::record);
        QCOMPARE(f.view->recordButtonImageName(), QStringLiteral("recording"));
        QCOMPARE(f.view->recordBackgroundImageName(), QStringLiteral("recording"));
        QVERIFY(f.view->isPulsing());
        // The opacity reads 0.1 while the button pulses; the tests for the stop look and the alert
        // expect 1.0 once it is still.
        QCOMPARE(f.view->recordingButtonOpacity(), 0.1);
    }

    // Holds around the 0.5 s threshold: a hold of exactly 0.5 s is a tap.
    void holdThreshold_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("stops");
        QTest::newRow("0.2 s tap") << 0.2 << false;
        QTest::newRow("exactly 0.5 s") << 0.5 << false;
        // The limit is strict: 0.5 > 0.5 is false and the recording goes on, while 0.500001 > 0.5
        // is true and it stops.
        QTest::newRow("a little more than 0.5 s") << 0.5 + 1e-6 << true;
        QTest::newRow("1 s hold") << 1.0 << true;
    }
    void holdThreshold()
    {
        QFETCH(double, seconds);
        QFETCH(bool, stops);
        Fixture f;
        // The default peak counts as speech, so a stopped recording goes on to a translation and
        // the stop label instead of the alert.
        f.hold(seconds);
        QCOMPARE(f.engine->isRecording(), !stops);
        QCOMPARE(f.fx.recorders.urls.size(), 1);  // one recording however the finger moved
        if (stops) {
            QCOMPARE(f.view->recordButtonLabel(), Label::stop);
            QCOMPARE(f.view->recordButtonImageName(), QStringLiteral("recording_stop"));
            QCOMPARE(f.view->recordingButtonOpacity(), 1.0);
            QVERIFY(!f.view->isPulsing());
        } else {
            QCOMPARE(f.view->recordButtonLabel(), Label::active);
            QCOMPARE(f.view->recordButtonImageName(), QStringLiteral("recording_active"));
            QVERIFY(f.view->isPulsing());  // the ACTIVE view came on screen
        }
    }

    void looksWhileHeld()
    {
        Fixture f;
        f.view->recordTouchChanged();
        f.fx.time.runPending();
        // The label still says record although recording has begun; only the pictures change under
        // the finger. The active label comes after a short touch is released.
        QCOMPARE(f.view->recordButtonLabel(), Label::record);
        QCOMPARE(f.view->recordButtonImageName(), QStringLiteral("recording_active_selected"));
        QCOMPARE(f.view->recordBackgroundImageName(), QStringLiteral("recording_selected"));
    }

    void looksWhenTheRecorderCannotBeCreated()
    {
        Fixture f;
        // With no recorder there is no recording, so the button shows its plain pressed picture
        // and the background stays unselected, unlike in looksWhileHeld.
        f.fx.recorders.failure = QStringLiteral("no documents");
        f.view->recordTouchChanged();
        f.fx.time.runPending();
        QCOMPARE(f.view->recordButtonLabel(), Label::record);
        QCOMPARE(f.view->recordButtonImageName(), QStringLiteral("recording_selected"));
        QCOMPARE(f.view->recordBackgroundImageName(), QStringLiteral("recording"));
        f.fx.time.advance(0.3);
        f.view->recordTouchEnded();
        f.fx.time.runPending();
        QCOMPARE(f.view->recordButtonLabel(), Label::record);
        // Nothing was recorded, so the release must report neither a translation nor a failed one.
        QCOMPARE(f.analytics.events.size(), 0);
    }

    void activeButtonStopsOnItsOwnRelease()
    {
        Fixture f;
        f.hold(0.2);
        QCOMPARE(f.view->recordButtonLabel(), Label::active);
        f.view->recordTouchChanged();  // a short touch on the ACTIVE view
        f.fx.time.runPending();
        QVERIFY(f.view->isRecordingActivePressed());
        QCOMPARE(f.view->recordButtonImageName(), QStringLiteral("recording_active_selected"));
        QCOMPARE(f.view->recordBackgroundImageName(), QStringLiteral("recording_selected"));
        // 0.01 s is far below the 0.5 s limit. The limit applies only to the touch that started
        // the recording; on the active button the release of a short touch stops it too.
        f.fx.time.advance(0.01);
        f.view->recordTouchEnded();
        f.fx.time.runPending();
        QVERIFY(!f.engine->isRecording());
        QCOMPARE(f.analytics.events.size(), 1);
        QCOMPARE(f.analytics.events[0].first, QStringLiteral("translation"));
    }

    void noSpeechRaisesTheAlert()
    {
        Fixture f;
        // Long enough to stop on release, but silent, so the alert replaces the translation.
        f.hold(1.0, -160.0f);
        QVERIFY(f.view->noSpeechDetectedAlert());
        QCOMPARE(f.analytics.events.size(), 1);
        QCOMPARE(f.analytics.events[0].first, QStringLiteral("translationFail"));
        // The failure event carries no parameters, while the translation event has a voice and a
        // length.
        QVERIFY(f.analytics.events[0].second.isEmpty());
        QVERIFY(!f.engine->isTranslating());
        // The RECORD view stayed in place: no new pulse.
        QCOMPARE(f.view->recordButtonLabel(), Label::record);
        QVERIFY(!f.view->isPulsing());
        QCOMPARE(f.view->recordingButtonOpacity(), 1.0);
        f.view->dismissNoSpeechAlert();
        QVERIFY(!f.view->noSpeechDetectedAlert());
    }

    void noPermissionAlwaysTranslates()
    {
        Fixture f(false);
        f.voice = 3;
        // The same silent peak raises the alert when permission is granted. Without permission the
        // level must not matter and the translation goes ahead.
        f.hold(1.5, -160.0f);
        QVERIFY(!f.view->noSpeechDetectedAlert());
        QCOMPARE(f.analytics.events.size(), 1);
        QCOMPARE(f.analytics.events[0].first, QStringLiteral("translation"));
        QCOMPARE(f.analytics.events[0].second.value(QStringLiteral("voice")).toLongLong(), 3);
        // The event must report the engine's own duration. That value is then checked against 1.5
        // s with a small tolerance, because it comes from floating-point clock arithmetic.
        QCOMPARE(f.analytics.events[0].second.value(QStringLiteral("length")).toDouble(), f.engine->duration());
        QVERIFY(std::abs(f.engine->duration() - 1.5) < 1e-6);
    }

    void stopCancelsTheRemainingClips()
    {
        Fixture f;
        f.hold(3.0);
        QVERIFY(f.engine->isTranslating());
        // A copy taken before the stop, so the items can still be examined whatever the engine
        // does with its own queue.
        const auto items = f.engine->workItemQueue();
        f.view->recordTouchChanged();
        f.fx.time.runPending();
        QCOMPARE(f.view->recordButtonImageName(), QStringLiteral("recording_stop_selected"));
        f.view->recordTouchEnded();
        f.fx.time.runPending();
        QVERIFY(!f.engine->isTranslating());
        for (const auto& item : items)
            QVERIFY(item->isCancelled());
        // Cancelled items stay in the queue: stopping marks them and does not remove them.
        QCOMPARE(f.engine->workItemQueue().size(), items.size());
        QCOMPARE(f.view->recordButtonLabel(), Label::record);
        QVERIFY(f.view->isPulsing());  // the RECORD view came on screen again
        // Runs the clock well past the schedule to show that no cancelled clip starts late. The
        // count is 0 because the stop came before any clip had played.
        f.fx.time.advance(30.0);
        QCOMPARE(f.fx.players.totalPlays(), 0);
    }

    void stopReleasedAfterTheTranslationEnded()
    {
        Fixture f;
        f.hold(0.6);
        f.view->recordTouchChanged();
        f.fx.time.advance(30.0);  // the schedule ends while the finger is down
        QVERIFY(!f.engine->isTranslating());
        // The touch began on the stop button, so its release must only clear the pressed state.
        // Handling it as a touch on the idle button would leave a new recording running.
        f.view->recordTouchEnded();
        QVERIFY(!f.view->isStopPressed());
        QVERIFY(!f.engine->isRecording());
    }

    void bothFlagsShowNoPicture()
    {
        Fixture f;
        f.hold(3.0);  // translating
        f.view->recordTouchChanged();
        f.fx.time.runPending();
        f.view->recordTouchEnded();  // cancelled
        // The engine is called directly because the button offers either a stop or a recording,
        // and this state needs both flags at once. The label is then none, and the background
        // falls back to its idle picture.
        f.engine->playTranslation(5.0, 0);
        f.engine->startRecording();
        QVERIFY(f.engine->isRecording() && f.engine->isTranslating());
        QCOMPARE(f.view->recordButtonLabel(), Label::none);
        QCOMPARE(f.view->recordBackgroundImageName(), QStringLiteral("recording"));
    }

    // Voices are numbered 0 to 5, so a step left from 0 gives 5 and a step right from 5 gives 0.
    // The two middle rows check plain steps of one.
    void arrowsWrapAround_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<bool>("right");
        QTest::addColumn<qint64>("to");
        QTest::newRow("left from 0") << qint64(0) << false << qint64(5);
        QTest::newRow("left from 3") << qint64(3) << false << qint64(2);
        QTest::newRow("right from 5") << qint64(5) << true << qint64(0);
        QTest::newRow("right from 1") << qint64(1) << true << qint64(2);
    }
    void arrowsWrapAround()
    {
        QFETCH(qint64, from);
        QFETCH(bool, right);
        QFETCH(qint64, to);
        Fixture f;
        f.voice = from;
        if (right) {
            f.view->rightTouchChanged();
            // A repeated changed call is the same finger moving. The touch must still count as one
            // step, so from 1 the result is 2 and not 3.
            f.view->rightTouchChanged();
            QCOMPARE(f.view->rightArrowImage(), QStringLiteral("right_arrow_selected"));
            QCOMPARE(f.voice, from);  // steps at the end of the touch only
            f.view->rightTouchEnded();
            QCOMPARE(f.view->rightArrowImage(), QStringLiteral("right_arrow"));
        } else {
            f.view->leftTouchChanged();
            QCOMPARE(f.view->leftArrowImage(), QStringLiteral("left_arrow_selected"));
            f.view->leftTouchEnded();
            QCOMPARE(f.view->leftArrowImage(), QStringLiteral("left_arrow"));
        }
        QCOMPARE(f.voice, to);
    }

    void steppingDuringARecordingChangesTheVoice()
    {
        Fixture f(false);
        f.view->recordTouchChanged();
        f.fx.time.advance(1.0);
        f.view->rightTouchChanged();
        f.view->rightTouchEnded();
        // Capture begins just before the release, so the first line is the one printed when the
        // translation starts. It must name voice 1, chosen during the recording, and not voice 0,
        // which was set when the finger went down. Numbering from zero makes that the second
        // voice, whose 57 clips are also counted in the constants test.
        ConsoleCapture console;
        f.view->recordTouchEnded();
        QVERIFY(console.lines.first().endsWith(QStringLiteral("voice: 1) has 57 files")));
        QCOMPARE(f.analytics.events[0].second.value(QStringLiteral("voice")).toLongLong(), 1);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it
// supplies the meta-object code for a Q_OBJECT class declared in a source file.
QTEST_GUILESS_MAIN(ButtonsViewTest)
#include "tst_buttonsview.moc"
