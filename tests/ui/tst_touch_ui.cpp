/*
 * Drives the home screen through AppHarness with numbered fingers, the mouse and virtual time,
 * then compares counters, stored settings and item opacities with what is expected. The touch
 * cases are scripts of text steps: runStep performs each one and observe reads the values that an
 * "expect" step names. The overlay and screenshot tests share showOverlay, which brings one
 * overlay up and returns its item and the position of its title. Tests that sample a fade must
 * switch to virtual time before the touch or shake that starts it.
 */
#include "AppHarness.h"
#include "QuickItems.h"

#include <QPointer>
#include <QtTest>

#include <cmath>

// The home screen as a user touches it, on the real window: what lies on top where a finger lands,
// what one or several fingers and the mouse do there, and how the animations run.
namespace {

// Counts by exact name, since other events, such as the one a shake leaves, land in the same list.
// The number is a total since the app was built, so a test compares it with an earlier reading or
// starts from a new app.
int soundboardEvents(const AppHarness& app)
{
    int events = 0;
    for (const auto& event : app.analytics.events)
        events += event.first == QLatin1String("soundboard") ? 1 : 0;
    return events;
}


// The window state is set before the push arrives, and settle comes last so that callers find the
// picture already showing. A failed QVERIFY in a helper normally returns from the helper alone:
// the test is marked as failed, but its remaining lines still run.
void shake(AppHarness& app)
{
    app.root->windowStateChanged(true, QWindow::Windowed);
    QVERIFY(app.motion.push(0, 0, 3.0));
    app.settle();
}

void tap(AppHarness& app, int finger, QPoint at)
{
    app.fingerDown(finger, at);
    app.fingerUp(finger);
}

// A touch control's point by name: an item's centre, "cell R C", or "screen" (the window's centre).
QPoint pointOf(const AppHarness& app, const QStringList& words, int& used)
{
    used = 1;
    // "cell 3 1" gives row 3, column 1. Missing words read as empty strings and empty strings
    // convert to 0, so a bare "cell" means the cell at row 0, column 0.
    if (words.value(0) == QLatin1String("cell")) {
        used = 3;
        return app.cellCentre(words.value(1).toInt(), words.value(2).toInt());
    }
    if (words.value(0) == QLatin1String("screen"))
        return QPoint(app.window()->width() / 2, app.window()->height() / 2);
    return app.centre(words.value(0));
}

// Reads one value that a touch case can expect.
QString observe(AppHarness& app, const QString& key)
{
    // Every value comes back as text because runStep compares strings. Flags are turned into 0 or
    // 1 through int, so a script writes "notice=1" and not "notice=true".
    if (key == QLatin1String("plays"))
        return QString::number(app.fx.players.totalPlays());
    if (key == QLatin1String("count"))
        return QString::number(app.home->catCalls()->zindleCount());
    if (key == QLatin1String("events"))
        return QString::number(soundboardEvents(app));
    if (key == QLatin1String("selected"))
        return QString::number(app.selection->selectedCells().size());
    if (key == QLatin1String("recording"))
        return QString::number(int(app.engine->isRecording()));
    if (key == QLatin1String("recordings"))
        return QString::number(app.fx.recorders.urls.size());
    if (key == QLatin1String("notice"))
        return QString::number(int(app.home->noticeIsShowing()));
    // The notice may not exist. The first test guards the second, so a notice that is gone reads
    // as 0, the same as a button that is not pressed.
    if (key == QLatin1String("okPressed"))
        return QString::number(int(app.home->notice() && app.home->notice()->isOKPressed()));
    // A key that was never stored reads as "absent", and a stored boolean as "true" or "false". A
    // script can therefore tell "never answered" from an answer.
    if (key == QLatin1String("eula"))
        return app.defaults.values.value(eulaKey, QStringLiteral("absent")).toString();
    if (key == QLatin1String("xpromo"))
        return QString::number(int(app.home->topRow()->xPromoIsShowing()));
    if (key == QLatin1String("review"))
        return QString::number(int(app.home->catCalls()->reviewAlertIsShowing()));
    if (key == QLatin1String("shake"))
        return QString::number(int(app.home->easterEggShowing()));
    // This text matches no number, so a misspelt key fails its step and shows up in the failure
    // message.
    return QStringLiteral("unknown key ") + key;
}

// Runs one step of a touch case:
//   down N TARGET, move N TARGET, nudge N (a few points from where it is), up N, tap N TARGET,
//   click TARGET, press TARGET, release TARGET (the mouse), cancel (the system cancels every touch), shake,
//   wait S (virtual seconds), hold S (S seconds of virtual and of real time: Qt's own gestures
//   read the real time stamps of the events), expect KEY=VALUE...
bool runStep(AppHarness& app, const QString& step, QString* failure)
{
    // words.value gives an empty string past the end of the list, so a step that is too short does
    // not index out of range.
    const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    // Read for every verb, but used just by those that name a finger. For the others it is
    // harmless: "wait 1.5" gives 0 here, because "1.5" is not an integer, and the wait branch
    // parses the word again as a double.
    const int finger = words.value(1).toInt();
    int used = 0;
    if (verb == QLatin1String("down")) {
        // Finger verbs skip two words, the verb and the finger number, to reach the target. Mouse
        // verbs have no finger number and skip one.
        app.fingerDown(finger, pointOf(app, words.mid(2), used));
    } else if (verb == QLatin1String("move")) {
        app.fingerMove(finger, pointOf(app, words.mid(2), used));
    } else if (verb == QLatin1String("nudge")) {
        // The sideways step alternates so that each nudge is a real change of position and the
        // finger stays near its place. From (100, 100) two nudges go to (103, 102) and then (100,
        // 104). The count is static and runs on across cases, so a case may begin with either
        // direction; no script may depend on which.
        static int turn = 0;
        app.fingerMove(finger, app.fingerAt(finger) + QPoint((turn++ % 2) ? -3 : 3, 2));
    } else if (verb == QLatin1String("up")) {
        app.fingerUp(finger);
    } else if (verb == QLatin1String("tap")) {
        tap(app, finger, pointOf(app, words.mid(2), used));
    } else if (verb == QLatin1String("click")) {
        // QTest sends mouse events straight to the window and not through the harness, so each
        // mouse verb settles the app itself before the next step reads anything.
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, pointOf(app, words.mid(1), used));
        app.settle();
    } else if (verb == QLatin1String("press")) {
        QTest::mousePress(app.window(), Qt::LeftButton, {}, pointOf(app, words.mid(1), used));
        app.settle();
    } else if (verb == QLatin1String("release")) {
        QTest::mouseRelease(app.window(), Qt::LeftButton, {}, pointOf(app, words.mid(1), used));
        app.settle();
    } else if (verb == QLatin1String("cancel")) {
        app.cancelTouches();
    } else if (verb == QLatin1String("shake")) {
        shake(app);
    } else if (verb == QLatin1String("wait")) {
        app.advance(words.value(1).toDouble());
    } else if (verb == QLatin1String("hold")) {
        // "hold 1.5" first runs the event loop for 1500 real milliseconds, then moves the virtual
        // clock on by 1.5. With "wait" alone the release would carry a time stamp close to that of
        // the press, and Qt would see a short tap.
        const double seconds = words.value(1).toDouble();
        QTest::qWait(int(seconds * 1000));
        app.advance(seconds);
    } else if (verb == QLatin1String("expect")) {
        // The checks run from left to right and the first mismatch ends the step, so later values
        // in the same step go unreported.
        for (const QString& check : words.mid(1)) {
            const QString key = check.section(QLatin1Char('='), 0, 0);
            // Takes everything after the first "=". A check without "=" expects an empty string.
            const QString want = check.section(QLatin1Char('='), 1);
            const QString got = observe(app, key);
            if (got != want) {
                *failure = QStringLiteral("after \"%1\": %2 is %3, not %4").arg(step, key, got, want);
                return false;
            }
        }
    } else {
        *failure = QStringLiteral("unknown step \"%1\"").arg(step);
        return false;
    }
    return true;
}

// Where each overlay is checked: its title, its centre and a cell beneath it.
struct OverlayPoints {
    // Not owned. The scene may destroy the item when the overlay closes, so a test that goes on to
    // close it holds it through a QPointer.
    QQuickItem* overlay = nullptr;
    QPointF title;
};

// Each branch reaches its overlay by the touches or the shake that a user would make, except for
// the notice, which must already be showing because the harness was built that way. The title is
// in scene coordinates, and a name without a branch leaves it at (0, 0).
OverlayPoints showOverlay(AppHarness& app, const QString& overlay)
{
    OverlayPoints points;
    if (overlay == QLatin1String("noSpeechAlert")) {
        // One second on the record button. touchCases asks for a loud recording beforehand; here
        // nothing does, and the recording ends in the alert.
        app.fingerDown(0, app.centre(QStringLiteral("recordTouch")));
        app.advance(1.0);
        app.fingerUp(0);
        points.title = app.centre(QStringLiteral("noSpeechAlertTitle"));
    } else if (overlay == QLatin1String("reviewAlert")) {
        // The twelfth cell brings up the prompt. The taps fill the rows from the top: i = 5 is row
        // 1, column 1, and i = 11 is row 2, column 3, so row 3 stays untouched.
        for (int i = 0; i < 12; ++i)
            tap(app, 0, app.cellCentre(i / 4, i % 4));
        points.title = app.centre(QStringLiteral("reviewAlertTitle"));
    } else if (overlay == QLatin1String("notice")) {
        // The panel is fully opaque 0.5 s after the notice shows, so 0.6 s is just past the end of
        // its fade.
        app.advance(0.6);  // faded in
        const QQuickItem* card = app.item(QStringLiteral("noticeBackground"));
        // The card's heading, "Welcome to Whiskerly!", along its top.
        const qreal top = card->height() / 2 - card->property("paintedHeight").toReal() / 2;
        // The picture may be painted shorter than its item, with the spare height split evenly
        // above and below. With an item 800 high and 600 painted, top is 400 - 300 = 100 and the
        // heading is taken at 100 + 48 = 148.
        points.title = card->mapToScene(QPointF(card->width() / 2, top + card->property("paintedHeight").toReal() * 0.08));
    } else if (overlay == QLatin1String("easterEgg")) {
        shake(app);
        app.advance(0.5);  // faded in, not yet hidden
        const QQuickItem* picture = app.item(QStringLiteral("easterEggPicture"));
        points.title = picture->mapToScene(QPointF(picture->width() / 2, picture->height() * 0.15));
    } else if (overlay == QLatin1String("xPromoCover")) {
        tap(app, 0, app.centre(QStringLiteral("xPromoButton")));
        points.title = app.centre(QStringLiteral("xPromoNavigationBar"));
    }
    // The item is looked up after settling, when the touches above have taken effect. Callers
    // check it for null before they use it.
    app.settle();
    points.overlay = app.item(overlay);
    return points;
}

// The two halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875. The clamp holds the
// result at 1 for samples taken after an animation has ended; without it the curve would fall
// again.
double inOutQuad(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

} // namespace

// Each slot whose name ends in _data supplies the rows for the slot of the same name. Each row
// gets a new AppHarness, so counts, settings and overlays do not carry over from one row to the
// next.
class TouchUiTest : public QObject {
    Q_OBJECT

private slots:
    void overlaysAreOnTopAndTakeEveryTouch_data()
    {
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<int>("idiom");
        QTest::addColumn<QSize>("size");
        // These names do three jobs: they label the rows, select the branch in showOverlay and are
        // the object names by which the overlay items are found.
        for (const char* overlay : {"noSpeechAlert", "reviewAlert", "notice", "easterEgg", "xPromoCover"}) {
            QTest::addRow("%s on a phone", overlay) << overlay << int(Device::Idiom::Phone) << QSize(375, 812);
            QTest::addRow("%s on a pad", overlay) << overlay << int(Device::Idiom::Pad) << QSize(834, 1194);
        }
    }
    void overlaysAreOnTopAndTakeEveryTouch()
    {
        QFETCH(QString, overlay);
        QFETCH(int, idiom);
        QFETCH(QSize, size);
        // The third argument is false when the app is to start with its notice showing, which
        // showOverlay relies on for that one overlay.
        AppHarness app(Device::Idiom(idiom), size, overlay != QLatin1String("notice"));
        // Must come before showOverlay, whose advance calls are meant to carry the fades to their
        // end.
        app.animateInVirtualTime();
        const OverlayPoints shown = showOverlay(app, overlay);
        QVERIFY2(shown.overlay && shown.overlay->isVisible(), qPrintable(overlay));

        const QPoint cell = app.cellCentre(3, 0);
        const QList<QPair<const char*, QPointF>> points{
            {"title", shown.title}, {"centre", QPointF(size.width() / 2.0, size.height() / 2.0)}, {"cell", cell}};
        for (const auto& [where, at] : points) {
            // The topmost item is usually some part of the overlay, such as its text or
            // background, so the test asks whether it lies within the overlay and not whether it
            // is the overlay.
            QQuickItem* top = app.topmost(at);
            QVERIFY2(isWithin(top, shown.overlay),
                     qPrintable(QStringLiteral("at the %1 of %2 the topmost item is %3")
                                    .arg(QLatin1String(where), overlay, describeItem(top))));
        }

        // Fingers and the mouse on a cell beneath the overlay, and on the voice panel beneath it:
        // nothing plays, nothing counts. Three fingers at one spot get past any control that takes
        // only one or two of them.
        const QPoint voice = app.centre(QStringLiteral("voicePicture"));
        // Readings are taken once the overlay is up, because getting there already changes them:
        // the review prompt needs twelve cell taps, and a shake plays a sound of its own.
        const int plays = app.fx.players.totalPlays();
        const qint64 count = app.home->catCalls()->zindleCount();
        const int events = soundboardEvents(app);
        // Becomes null if one of the touches below destroys the overlay, so the later check fails
        // in an orderly way and does not read a freed item.
        const QPointer<QQuickItem> overlayItem = shown.overlay;
        tap(app, 1, cell);
        app.fingerDown(2, shown.title.toPoint());
        app.fingerDown(3, cell);  // a second finger while another rests on the overlay
        app.fingerMove(3, cell + QPoint(2, 2));
        // Fingers 2 and 3 are still down here, so five fingers rest on the window at once. All
        // three new ones go down before any lifts; tapping them in turn would never show a control
        // more than one extra finger.
        for (const QPoint spot : {cell, voice}) {
            for (int finger = 6; finger < 9; ++finger)
                app.fingerDown(finger, spot);
            for (int finger = 6; finger < 9; ++finger)
                app.fingerUp(finger);
        }
        app.fingerUp(3);
        app.fingerUp(2);
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, cell);
        // Settling first gives a late reaction the chance to happen before the counters are
        // compared.
        app.settle();
        QCOMPARE(app.fx.players.totalPlays(), plays);
        QCOMPARE(app.home->catCalls()->zindleCount(), count);
        QCOMPARE(soundboardEvents(app), events);
        QVERIFY(overlayItem && overlayItem->isVisible());

        // An alert's button works with any finger, also while another one rests on the alert (on
        // another of its buttons, where there is one).
        if (overlay.endsWith(QLatin1String("Alert"))) {
            const bool review = overlay == QLatin1String("reviewAlert");
            app.fingerDown(4, app.centre(overlay + (review ? QStringLiteral("Button1") : QStringLiteral("Title"))));
            tap(app, 5, app.centre(overlay + QStringLiteral("Button0")));
            app.fingerUp(4);
            // Closing may destroy the item or merely hide it; either counts as closed.
            QVERIFY(!overlayItem || !overlayItem->isVisible());
            if (review) {
                QCOMPARE(app.defaults.values.value(clearReviewNagKey), QVariant(true));  // "Don't Show Again"
                QVERIFY(!app.defaults.values.contains(askMeLaterDateKey));
            }
        }
    }

    // What one or several fingers, and the mouse, do on the window.
    void touchCases_data()
    {
        QTest::addColumn<bool>("noticeShowing");
        QTest::addColumn<QStringList>("steps");
        // The finger that starts the recording owns it: its lift ends the recording, and the later
        // lift of the other finger neither starts nor adds one.
        QTest::newRow("two fingers on the record button, the first lifts first")
            << false
            << QStringList{"down 0 recordTouch", "down 1 recordTouch", "wait 1.0", "expect recording=1", "up 0",
                           "expect recording=0 recordings=1", "wait 1.0", "up 1", "wait 0.1",
                           "expect recording=0 recordings=1"};
        QTest::newRow("two fingers on the record button, the second lifts first")
            << false
            << QStringList{"down 0 recordTouch", "wait 0.2", "down 1 recordTouch", "wait 0.8", "up 1",
                           "expect recording=1", "wait 0.5", "up 0", "expect recording=0 recordings=1"};
        // A cancelled touch must release the button without accepting, and must leave it able to
        // take the next tap.
        QTest::newRow("a cancelled touch on OK")
            << true
            << QStringList{"down 0 noticeOK", "expect okPressed=1", "cancel",
                           "expect notice=1 eula=absent okPressed=0", "tap 1 noticeOK", "expect notice=0 eula=true"};
        // Finger 0 keeps resting on the notice while others try a cell, both buttons and a mouse
        // click beneath it. The single check at the end covers them all.
        QTest::newRow("a second finger through the notice")
            << true
            << QStringList{"down 0 screen", "down 1 cell 3 0", "move 1 cell 3 1", "up 1", "tap 2 xPromoButton",
                           "tap 3 noticeButton", "up 0", "click cell 2 2",
                           "expect plays=0 count=0 events=0 xpromo=0 notice=1 eula=absent"};
        QTest::newRow("a 1.5 s press on the notice button")
            << false << QStringList{"down 0 noticeButton", "hold 1.5", "up 0", "expect notice=1"};
        QTest::newRow("a 1.5 s press on the cross-promotion button")
            << false << QStringList{"down 0 xPromoButton", "hold 1.5", "up 0", "expect xpromo=1"};
        QTest::newRow("a 1.5 s mouse press on the cross-promotion button")
            << false << QStringList{"press xPromoButton", "hold 1.5", "release xPromoButton", "expect xpromo=1"};
        // The cell is no longer selected after 3.5 s although the finger is still down. Moving
        // that finger must not play the cell again; a new tap must.
        QTest::newRow("a cell held 3.5 s, then moved")
            << false
            << QStringList{"down 0 cell 1 2", "wait 3.5", "expect selected=0 plays=1", "nudge 0", "wait 0.5", "nudge 0",
                           "wait 2.5", "nudge 0", "expect plays=1 count=1 events=1", "up 0", "tap 1 cell 1 2",
                           "expect plays=2 count=2"};
        // The seventh finger plays its cell but is not selected, hence seven plays and six
        // selected. It must not take up a freed place when the others lift.
        QTest::newRow("a seventh finger after the six lift")
            << false
            << QStringList{"down 0 cell 0 0", "down 1 cell 0 1", "down 2 cell 0 2", "down 3 cell 0 3",
                           "down 4 cell 1 0", "down 5 cell 1 1", "down 6 cell 2 2", "expect plays=7 selected=6",
                           "up 0", "up 1", "up 2", "up 3", "up 4", "up 5", "expect selected=0", "nudge 6", "nudge 6",
                           "expect plays=7 count=7", "up 6"};
        // Eleven taps and one held finger make twelve, so the prompt opens while finger 1 is still
        // down. Its movements after the prompt closes must not count as new touches.
        QTest::newRow("a cell held through the review prompt")
            << false
            << QStringList{"tap 0 cell 0 0", "tap 0 cell 0 1", "tap 0 cell 0 2", "tap 0 cell 0 3", "tap 0 cell 1 0",
                           "tap 0 cell 1 1", "tap 0 cell 1 2", "tap 0 cell 1 3", "tap 0 cell 2 0", "tap 0 cell 2 1",
                           "tap 0 cell 2 2", "down 1 cell 3 3", "expect review=1 count=12", "tap 2 reviewAlertButton1",
                           "expect review=0", "nudge 1", "nudge 1", "expect plays=12 count=12", "up 1"};
        // The one play is the shake's own sound, which adds nothing to the count or to the
        // soundboard events.
        QTest::newRow("the shake picture tapped")
            << false
            << QStringList{"shake", "expect shake=1 plays=1", "tap 0 screen", "down 1 cell 3 0", "down 2 cell 1 1",
                           "up 2", "up 1", "click cell 2 2", "expect plays=1 count=0 events=0", "wait 1.5",
                           "expect shake=0", "tap 3 cell 2 2", "expect plays=2 count=1"};
    }
    void touchCases()
    {
        QFETCH(bool, noticeShowing);
        QFETCH(QStringList, steps);
        AppHarness app(Device::Idiom::Phone, QSize(375, 812), !noticeShowing);
        QVERIFY(app.window());
        QCOMPARE(app.home->noticeIsShowing(), noticeShowing);
        // Lets the recording cases end with a kept recording and not with the alert that
        // showOverlay gets.
        app.nextRecordingIsLoud();
        // The steps share one app and build on each other, so the first failure ends the case.
        for (const QString& step : steps) {
            QString failure;
            QVERIFY2(runStep(app, step, &failure), qPrintable(failure));
        }
    }

    // The two alerts over the soundboard, on each kind of device, for the eye.
    void alertScreenshots_data()
    {
        QTest::addColumn<int>("idiom");
        QTest::addColumn<QSize>("size");
        QTest::newRow("phone") << int(Device::Idiom::Phone) << QSize(375, 812);
        QTest::newRow("pad") << int(Device::Idiom::Pad) << QSize(834, 1194);
        QTest::newRow("other") << int(Device::Idiom::Other) << Device::defaultBounds(Device::Idiom::Other).toSize();
    }
    void alertScreenshots()
    {
        QFETCH(int, idiom);
        QFETCH(QSize, size);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        for (const QString& overlay : {QStringLiteral("noSpeechAlert"), QStringLiteral("reviewAlert")}) {
            // A new app for each alert, so the second does not inherit the state left by the
            // first.
            AppHarness app(Device::Idiom(idiom), size);
            QCOMPARE(app.window()->size(), size);
            const OverlayPoints shown = showOverlay(app, overlay);
            QVERIFY(shown.overlay && shown.overlay->isVisible());
            // The colour check below uses scene points as pixel positions, which holds while the
            // picture has one pixel per point. It looks 12 points above the title's centre to miss
            // the letters.
            const QImage shot = app.grab();
            QVERIFY(app.saveScreenshot(QStringLiteral("alert_%1_%2").arg(overlay, tag)));
            // The alert's card in its own colour over the dimmed soundboard, every cell on screen.
            QCOMPARE(shot.pixelColor(shown.title.toPoint() + QPoint(0, -12)), QColor(0xF2, 0xF2, 0xF2));
            // The bottom right cell is the one that would leave the window first. Its whole
            // rectangle is mapped, not just its centre.
            const QQuickItem* lastCell = app.item(QStringLiteral("cell_3_3"));
            QVERIFY(QRectF(QPointF(0, 0), size).contains(
                lastCell->mapRectToScene(QRectF(0, 0, lastCell->width(), lastCell->height()))));
        }
    }

    // The notice comes and goes with its 0.05 s linear fade; its panel fades in from 0.3 s to 0.5 s.
    void theNoticeFadesInAndOut()
    {
        AppHarness app(Device::Idiom::Phone, QSize(375, 812));
        app.animateInVirtualTime();
        tap(app, 0, app.centre(QStringLiteral("noticeButton")));  // from the first frame on virtual time
        QVERIFY(app.home->noticeIsShowing());
        // Looked up anew at each use, because closing the notice can destroy both items.
        const auto notice = [&] { return app.item(QStringLiteral("notice")); };
        const auto panel = [&] { return app.item(QStringLiteral("noticePanel")); };
        QVERIFY(notice() && panel());
        // (seconds since it showed, the notice's opacity, its panel's)
        const QList<std::tuple<double, double, double>> fadeIn{
            {0.0, 0.0, 0.0}, {0.02, 0.4, 0.0}, {0.05, 1.0, 0.0}, {0.29, 1.0, 0.0},
            {0.4, 1.0, 0.5}, {0.45, 1.0, 0.75}, {0.5, 1.0, 1.0}, {0.7, 1.0, 1.0}};
        double now = 0.0;
        for (const auto& [at, noticeOpacity, panelOpacity] : fadeIn) {
            // advance takes a duration and the table holds times since the start, so each step is
            // the difference: from 0.02 to 0.05 it is 0.03.
            app.advance(at - now);
            now = at;
            // The fade is linear, so 0.02 s of 0.05 s gives 0.4. The tolerance of 0.03 amounts to
            // 1.5 ms of this fade.
            QVERIFY2(std::abs(notice()->opacity() - noticeOpacity) < 0.03,
                     qPrintable(QStringLiteral("at %1 s the notice's opacity is %2").arg(at).arg(notice()->opacity())));
            QVERIFY2(std::abs(panel()->opacity() - panelOpacity) < 0.03,
                     qPrintable(QStringLiteral("at %1 s the panel's opacity is %2").arg(at).arg(panel()->opacity())));
        }

        tap(app, 0, app.centre(QStringLiteral("noticeOK")));
        QVERIFY(!app.home->noticeIsShowing());
        // The acceptance is stored at the tap, before the fade out has run.
        QCOMPARE(app.defaults.values.value(eulaKey), QVariant(true));
        // Still on screen while it fades out, and it keeps every finger meanwhile.
        QVERIFY(panel());
        QVERIFY(notice()->isVisible() && std::abs(notice()->opacity() - 1.0) < 0.03);
        app.advance(0.02);
        // 0.02 s of the 0.05 s have gone, which leaves 1 - 0.4 = 0.6.
        QVERIFY2(std::abs(notice()->opacity() - 0.6) < 0.03, qPrintable(QString::number(notice()->opacity())));
        QVERIFY(isWithin(app.topmost(app.cellCentre(3, 0)), notice()));
        // Now 0.06 s after the tap, just past the end of the fade.
        app.advance(0.04);
        QVERIFY(!panel());
        QVERIFY(!isWithin(app.topmost(app.cellCentre(3, 0)), app.item(QStringLiteral("notice"))));
    }

    // The shake picture fades in with the default animation and grows from 1.0 to 1.1 over 1.5 s,
    // easing in and out, at every shake.
    void theShakePictureFadesInAndGrows()
    {
        AppHarness app(Device::Idiom::Phone, QSize(375, 812));
        app.animateInVirtualTime();
        // Fetched once for both shakes: the picture is hidden between them, not destroyed.
        const QQuickItem* egg = app.item(QStringLiteral("easterEgg"));
        const QQuickItem* picture = app.item(QStringLiteral("easterEggPicture"));
        const double fade = HomeScreenView::defaultAnimationSeconds;
        // The second round shows that both animations start again from the beginning and not from
        // where the first one ended.
        for (int shakes = 1; shakes <= 2; ++shakes) {
            shake(app);
            QVERIFY(egg->isVisible());
            double now = 0.0;
            for (const double at : {0.0, 0.1, 0.175, 0.3, 0.6, 0.9, 1.2, 1.45}) {
                app.advance(at - now);
                now = at;
                const double opacity = inOutQuad(at / fade);
                // At 0.3 s, a fifth of the way, the scale is 1 + 0.1 * 0.08 = 1.008; at 1.2 s it
                // is 1 + 0.1 * 0.92 = 1.092.
                const double scale = 1.0 + 0.1 * inOutQuad(at / 1.5);
                QVERIFY2(std::abs(egg->opacity() - opacity) < 0.02,
                         qPrintable(QStringLiteral("shake %1 at %2 s: opacity %3, not %4")
                                        .arg(shakes).arg(at).arg(egg->opacity()).arg(opacity)));
                QVERIFY2(std::abs(picture->scale() - scale) < 0.002,
                         qPrintable(QStringLiteral("shake %1 at %2 s: scale %3, not %4")
                                        .arg(shakes).arg(at).arg(picture->scale()).arg(scale)));
            }
            // The last sample was at 1.45 s, so this adds the remaining 0.05 s.
            app.advance(1.5 - now);
            QVERIFY(!egg->isVisible());  // hidden at once, without a fade
            app.advance(0.5);
        }
        // One event for each shake and no others.
        QCOMPARE(app.analytics.events.size(), 2);
    }
};

QTEST_MAIN(TouchUiTest)
#include "tst_touch_ui.moc"
