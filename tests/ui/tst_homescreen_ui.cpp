/*
 * Drives the whole home screen through an AppHarness with touch and mouse events, then checks the
 * picture files shown, the state of the engine and the logged analytics. Each test builds its own
 * harness, so nothing carries over between tests. Two kinds of time are in play: recording,
 * translation and the shake picture follow the virtual clock that a test advances by hand, while
 * fades and pulsing run in real time and are awaited with the QTRY macros.
 */
#include "AppHarness.h"
#include "QuickItems.h"
#include "TestOutput.h"

#include <QtTest>

namespace {
// Press, move and release all use touch point 0, so together they make one finger's gesture. Each
// settles the app before it returns, so a test can check the result at once.
void touchPress(AppHarness& app, QPoint at)
{
    QTest::touchEvent(app.window(), app.touchScreen).press(0, at, app.window());
    app.settle();
}
void touchMove(AppHarness& app, QPoint to)
{
    QTest::touchEvent(app.window(), app.touchScreen).move(0, to, app.window());
    // A failure here marks the test as failed but returns only from this helper.
    QVERIFY(drawFrame(app.window()));  // a move reaches the controls at the next frame
    app.settle();
}
void touchRelease(AppHarness& app, QPoint at)
{
    QTest::touchEvent(app.window(), app.touchScreen).release(0, at, app.window());
    app.settle();
}
QString imageSource(AppHarness& app, const QString& name)
{
    const QQuickItem* image = app.item(name);
    // A missing item gives an empty name, so the comparison fails with a readable message instead
    // of following a null pointer.
    return image ? image->property("source").toUrl().fileName() : QString();
}
} // namespace

class HomeScreenUiTest : public QObject {
    Q_OBJECT

private slots:
    void screenshots_data()
    {
        QTest::addColumn<int>("idiom");
        QTest::addColumn<QSize>("size");
        QTest::newRow("phone 375x812") << int(Device::Idiom::Phone) << QSize(375, 812);
        QTest::newRow("pad 768x1024") << int(Device::Idiom::Pad) << QSize(768, 1024);
        QTest::newRow("pad 834x1194") << int(Device::Idiom::Pad) << QSize(834, 1194);
    }
    void screenshots()
    {
        QFETCH(int, idiom);
        QFETCH(QSize, size);
        // The row's name becomes part of the file name: "phone 375x812" is saved as
        // home_phone_375x812.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        // With false the app starts with the notice not yet accepted; the tests that leave this
        // argument out go straight to the controls.
        AppHarness app(Device::Idiom(idiom), size, false);
        QVERIFY(app.window());
        QCOMPARE(app.window()->size(), size);
        QTRY_VERIFY(app.item(QStringLiteral("noticePanel")));
        // The panel fades in after 0.3 s.
        QTRY_COMPARE_WITH_TIMEOUT(app.item(QStringLiteral("noticePanel"))->opacity(), 1.0, 3000);
        QVERIFY(app.saveScreenshot(QStringLiteral("home_%1_notice").arg(tag)));
        const QPoint ok = app.centre(QStringLiteral("noticeOK"));
        touchPress(app, ok);
        // The finger is still down here, so the button must show its selected picture, which has a
        // file of its own on the pad.
        QCOMPARE(imageSource(app, QStringLiteral("noticeOK")),
                 idiom == int(Device::Idiom::Pad) ? "notice_ok_selected~ipad.png" : "notice_ok_selected.png");
        touchRelease(app, ok);
        QTRY_VERIFY(!app.item(QStringLiteral("noticePanel")));
        QCOMPARE(app.defaults.values.value(eulaKey), QVariant(true));
        const QImage shot = app.grab();
        QVERIFY(saveTestImage(shot, QStringLiteral("home_%1").arg(tag)));
        // The home background is drawn behind the voice panel and the controls.
        QVERIFY(shot.pixelColor(shot.width() / 2, shot.height() - 5) != QColor(Qt::black));
        QCOMPARE(imageSource(app, QStringLiteral("voicePicture")),
                 idiom == int(Device::Idiom::Pad) ? "cat_voice_01~ipad.jpg" : "cat_voice_01.jpg");
    }

    void holdingTheRecordButtonTranslates()
    {
        AppHarness app(Device::Idiom::Phone, QSize(375, 812));
        // This has to come before the press, since the press starts the recording.
        // noSpeechAlertWithMouse leaves it out, and the same one-second hold then ends in the
        // alert.
        app.nextRecordingIsLoud();
        const QPoint record = app.centre(QStringLiteral("recordTouch"));
        touchPress(app, record);
        QVERIFY(app.engine->isRecording());
        QCOMPARE(imageSource(app, QStringLiteral("recordButton")), QStringLiteral("recording_active_selected.png"));
        QCOMPARE(imageSource(app, QStringLiteral("voicePicture")), QStringLiteral("recording_text.jpg"));
        // One second of virtual time makes this a hold, so the release ends the recording and
        // starts the translation.
        app.fx.time.advance(1.0);
        touchRelease(app, record);
        QVERIFY(!app.engine->isRecording());
        QVERIFY(app.engine->isTranslating());
        QCOMPARE(app.analytics.events.last().first, QStringLiteral("translation"));
        QCOMPARE(imageSource(app, QStringLiteral("recordButton")), QStringLiteral("recording_stop.png"));
        // The translated sounds are scheduled on the virtual clock, so none would play without
        // this step.
        app.fx.time.advance(5.0);
        QVERIFY(app.fx.players.totalPlays() > 0);
    }

    void shortTapLeavesThePulsingActiveButton()
    {
        AppHarness app(Device::Idiom::Phone, QSize(375, 812));
        app.nextRecordingIsLoud();
        const QPoint record = app.centre(QStringLiteral("recordTouch"));
        touchPress(app, record);
        // After 0.2 s the release counts as a tap: recording goes on with the finger lifted, and
        // it takes a second tap to end it.
        app.fx.time.advance(0.2);
        touchRelease(app, record);
        QVERIFY(app.engine->isRecording());
        QCOMPARE(app.home->buttons()->recordButtonView(), QStringLiteral("active"));
        // The pulse is a real-time animation, so the test waits until it catches the opacity below
        // 0.9.
        QTRY_VERIFY(app.item(QStringLiteral("recordButton"))->opacity() < 0.9);  // pulsing
        app.fx.time.advance(2.0);
        touchPress(app, record);
        touchRelease(app, record);
        QVERIFY(!app.engine->isRecording());
        QVERIFY(app.engine->isTranslating());
    }

    void slidingOffTheButtonStillEndsTheTouch()
    {
        AppHarness app(Device::Idiom::Phone, QSize(375, 812));
        app.nextRecordingIsLoud();
        const QPoint record = app.centre(QStringLiteral("recordTouch"));
        touchPress(app, record);
        touchMove(app, record + QPoint(60, 40));
        app.fx.time.advance(1.0);
        // The finger leaves the button and is lifted far from it; the button must still get the
        // end of the touch, or the recording would never stop.
        touchMove(app, QPoint(20, 700));
        touchRelease(app, QPoint(20, 700));
        QVERIFY(!app.engine->isRecording());
        QVERIFY(!app.home->buttons()->isRecordingPressed());
        // A single recorder URL shows that sliding about did not start a second recording.
        QCOMPARE(app.fx.recorders.urls.size(), 1);
    }

    void noSpeechAlertWithMouse()
    {
        AppHarness app(Device::Idiom::Phone, QSize(375, 812));
        const QPoint record = app.centre(QStringLiteral("recordTouch"));
        QTest::mousePress(app.window(), Qt::LeftButton, {}, record);
        app.settle();
        app.fx.time.advance(1.0);
        QTest::mouseRelease(app.window(), Qt::LeftButton, {}, record);
        app.settle();
        QVERIFY(app.home->buttons()->noSpeechDetectedAlert());
        QTRY_VERIFY(app.item(QStringLiteral("noSpeechAlert"))->isVisible());
        QVERIFY(app.saveScreenshot(QStringLiteral("home_phone_no_speech")));
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, app.centre(QStringLiteral("noSpeechAlertButton0")));
        app.settle();
        QVERIFY(!app.home->buttons()->noSpeechDetectedAlert());
        // The alert's item stays in the tree and is only hidden, unlike the notice panel, which is
        // gone once accepted.
        QVERIFY(!app.item(QStringLiteral("noSpeechAlert"))->isVisible());
    }

    void arrowsStepTheVoicePicture()
    {
        AppHarness app(Device::Idiom::Phone, QSize(375, 812));
        const QPoint right = app.centre(QStringLiteral("rightArrow"));
        const QPoint left = app.centre(QStringLiteral("leftArrow"));
        touchPress(app, right);
        QCOMPARE(imageSource(app, QStringLiteral("rightArrow")), QStringLiteral("right_arrow_selected.png"));
        touchRelease(app, right);
        QCOMPARE(imageSource(app, QStringLiteral("voicePicture")), QStringLiteral("cat_voice_02.jpg"));
        // From picture 02 the first click goes back to 01 and the second wraps round to the last
        // one, 06.
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, left);
        app.settle();
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, left);
        app.settle();
        QCOMPARE(imageSource(app, QStringLiteral("voicePicture")), QStringLiteral("cat_voice_06.jpg"));
        // The panel plays the sample of the shown entry.
        touchPress(app, app.centre(QStringLiteral("voicePicture")));
        touchRelease(app, app.centre(QStringLiteral("voicePicture")));
        // A missing "sound" value would read as 0, so -1 can only come from an event that carries
        // it.
        QCOMPARE(app.analytics.events.last().second.value(QStringLiteral("sound")).toInt(), -1);
    }

    void shakeShowsThePicture()
    {
        AppHarness app(Device::Idiom::Phone, QSize(375, 812));
        // The root is told that its window is active before the motion arrives.
        app.root->windowStateChanged(true, QWindow::Windowed);
        QVERIFY(app.motion.push(0, 0, 3.0));
        app.settle();
        QVERIFY(app.item(QStringLiteral("easterEgg"))->isVisible());
        QVERIFY(app.saveScreenshot(QStringLiteral("home_phone_shake")));
        // The picture goes away on the virtual clock, so 1.5 s pass here without any real waiting.
        app.fx.time.advance(1.5);
        app.settle();
        QVERIFY(!app.item(QStringLiteral("easterEgg"))->isVisible());
    }
};

QTEST_MAIN(HomeScreenUiTest)
#include "tst_homescreen_ui.moc"
