/*
 * Shows the soundboard alone in a view and checks which cells light up, which clips play and when
 * the review prompt appears. Input goes through Qt's event queue to the cells, and the selection
 * model then posts its work to virtual time, so each step needs settle() before its effects can be
 * checked. The audio engine, the fakes and the shared selection last for the whole run, while
 * init() gives each test a new view and model. Play counts therefore add up across tests and are
 * mostly compared with a count taken beforehand.
 */
#include "CatCallsView.h"
#include "Device.h"
#include "FakeAudio.h"
#include "Fakes.h"
#include "QuickItems.h"
#include "RecordingUrlOpener.h"
#include "TestOutput.h"
#include "SoundBoardManager.h"

#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(WhiskerlyPlugin)


// The soundboard in an offscreen window, driven by real touch and mouse events. The selection model
// posts to virtual time, which each test runs by hand.
class SoundboardUiTest : public QObject {
    Q_OBJECT

    FakeAudioPlatform fake;
    // Shared with the app code as a bare pointer from initTestCase() on; cleanupTestCase() takes
    // it back before this member is destroyed.
    std::unique_ptr<AudioManager> engine;
    MemoryUserDefaults defaults;
    RecordingAnalytics analytics;
    RecordingUrlOpener opener;
    QPointingDevice* touchscreen = QTest::createTouchDevice();
    // The view's items use the model, so the view has to go first. Members are destroyed in
    // reverse order, which would take the model first, so cleanup() resets both by hand.
    std::unique_ptr<QQuickView> view;
    std::unique_ptr<CatCallsView> model;

    CatCallsView* soundboard() const
    {
        return model.get();
    }
    QQuickItem* cell(int row, int column) const
    {
        // Rows and columns count from 0, and the clip number is row * 4 + column + 1: cell (2, 3)
        // is cat_call_12. The result is null for a cell that does not exist, and the helpers below
        // use it unchecked.
        return findItem(view->rootObject(), QStringLiteral("cell_%1_%2").arg(row).arg(column));
    }
    QPoint centreOf(QQuickItem* item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    QPoint cellCentre(int row, int column) const { return centreOf(cell(row, column)); }
    QString pictureOf(int row, int column) const
    {
        return cell(row, column)->property("source").toUrl().fileName();
    }
    int playsOf(const QString& fileName) const
    {
        // A clip may have had several players, so their plays are summed. Nothing here clears the
        // list between tests.
        int plays = 0;
        for (const auto& p : fake.players.created) {
            if (p->url().fileName() == fileName)
                plays += p->plays;
        }
        return plays;
    }
    void settle()
    {
        // The order matters: handling the events makes the cells post their blocks, and
        // runPending() then runs those blocks.
        QCoreApplication::processEvents();
        fake.time.runPending();
    }
    // A move reaches the cells at the window's next frame: draw it.
    void moveFinger(QPoint to)
    {
        QTest::touchEvent(view.get(), touchscreen).move(0, to, view.get());
        QVERIFY(drawFrame(view.get()));
    }
    void tapCell(int row, int column)
    {
        QTest::touchEvent(view.get(), touchscreen).press(0, cellCentre(row, column), view.get());
        // Settling between press and release lets the selection take the press before the finger
        // lifts.
        settle();
        QTest::touchEvent(view.get(), touchscreen).release(0, cellCentre(row, column), view.get());
        settle();
    }
    void save(const QString& name)
    {
        const QImage shot = view->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(saveTestImage(shot, name));
    }

private slots:
    void initTestCase()
    {
        engine = fake.makeEngine();
        AudioManager::setSharedForTesting(engine.get());
    }
    void cleanupTestCase() { AudioManager::setSharedForTesting(nullptr); }

    // The soundboard alone in a window the size of the device's screen.
    void open(Device::Idiom idiom, QSize screen)
    {
        // The old view goes before the model it shows is replaced. Qt Test does not run this slot
        // as a test, because it takes parameters.
        view.reset();
        Device::set(idiom, screen);
        view = std::make_unique<QQuickView>();
        model = std::make_unique<CatCallsView>();
        // Initial properties apply when the root object is created, so they must be set before
        // setSource().
        view->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model.get())}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(screen);
        view->setColor(QColor(0xFF, 0xE9, 0xC9));
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Whiskerly/Screens/CatCallsView.qml")));
        QVERIFY2(view->errors().isEmpty(), qPrintable(view->errors().value(0).toString()));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QVERIFY(soundboard());
    }

    void init()
    {
        defaults.values.clear();
        // The selection is a singleton that outlives each test. Its changes are posted, so the
        // pending blocks are run before the new view is opened.
        SoundBoardManager::shared().deselectAll();
        fake.time.runPending();
        open(Device::Idiom::Phone, QSize(375, 812));
    }
    void cleanup()
    {
        view.reset();
        model.reset();
    }

    void cellsSitOnTheCanvas()
    {
        // The numbers fit a 320 by 480 canvas scaled to the width and centred vertically. The
        // scale is 375 / 320 = 1.171875 and the top margin (812 - 480 * 1.171875) / 2 = 124.75, so
        // a cell at (34, 211) lands at x = 39.84375 and y = 124.75 + 247.265625 = 372.015625.
        QCOMPARE(QRectF(cell(0, 0)->mapToScene({0, 0}), cell(0, 0)->size()),
                 QRectF(39.84375, 372.015625, 63.28125, 62.109375));
        open(Device::Idiom::Pad, QSize(834, 1194));
        QCOMPARE(QRectF(cell(0, 0)->mapToScene({0, 0}), cell(0, 0)->size()),
                 QRectF(76.015625, 541.6171875, 134.65625, 97.734375));
        // On the pad the canvas is 768 by 1024: the scale is 834 / 768 = 1.0859375, which makes it
        // 1112 high and leaves a margin of (1194 - 1112) / 2 = 41.
        QCOMPARE(cell(3, 3)->mapToScene({0, 0}), QPointF(574 * 1.0859375, 41 + 812 * 1.0859375));
    }

    void twoFingersOnTwoCellsSoundAndLightUpTogether()
    {
        const int before01 = playsOf(QStringLiteral("cat_call_01.caf"));
        const int before12 = playsOf(QStringLiteral("cat_call_12.caf"));
        QTest::touchEvent(view.get(), touchscreen)
            .press(0, cellCentre(0, 0), view.get())
            .press(1, cellCentre(2, 3), view.get());
        settle();
        QCOMPARE(pictureOf(0, 0), QStringLiteral("cat_call_01_selected.png"));
        QCOMPARE(pictureOf(2, 3), QStringLiteral("cat_call_12_selected.png"));
        // A cell that no finger touches must keep its plain picture.
        QCOMPARE(pictureOf(1, 1), QStringLiteral("cat_call_06.png"));
        QCOMPARE(playsOf(QStringLiteral("cat_call_01.caf")), before01 + 1);
        QCOMPARE(playsOf(QStringLiteral("cat_call_12.caf")), before12 + 1);

        // Lifting one finger frees its cell only.
        QTest::touchEvent(view.get(), touchscreen)
            .release(0, cellCentre(0, 0), view.get())
            .stationary(1);
        settle();
        QCOMPARE(pictureOf(0, 0), QStringLiteral("cat_call_01.png"));
        QCOMPARE(pictureOf(2, 3), QStringLiteral("cat_call_12_selected.png"));
        QTest::touchEvent(view.get(), touchscreen).release(1, cellCentre(2, 3), view.get());
        settle();
        QCOMPARE(pictureOf(2, 3), QStringLiteral("cat_call_12.png"));
        // Each press counts once; lifting the fingers adds nothing.
        QCOMPARE(soundboard()->zindleCount(), 2);
    }

    void aFingerMovingAboutPlaysOnceAndEndsWhereItIsLifted()
    {
        const QPoint centre = cellCentre(1, 2);
        const int before = fake.players.totalPlays();
        QTest::touchEvent(view.get(), touchscreen).press(0, centre, view.get());
        // Moves come before the selection has taken the press, and after.
        moveFinger(centre + QPoint(3, 2));
        settle();
        // These offsets are at most 8 from the centre of a cell about 63 by 62 in size, so the
        // finger stays inside it.
        for (const QPoint step : {QPoint(-5, 4), QPoint(6, -6), QPoint(0, 8)})
            moveFinger(centre + step);
        settle();
        QCOMPARE(pictureOf(1, 2), QStringLiteral("cat_call_07_selected.png"));
        // Off the cell, across another one, and lifted there.
        const QPoint elsewhere = cellCentre(3, 0);
        moveFinger(elsewhere);
        settle();
        // The cell that took the press keeps it while the finger is over another cell, and the
        // other cell neither lights up nor plays.
        QCOMPARE(pictureOf(1, 2), QStringLiteral("cat_call_07_selected.png"));
        QCOMPARE(pictureOf(3, 0), QStringLiteral("cat_call_13.png"));
        QTest::touchEvent(view.get(), touchscreen).release(0, elsewhere, view.get());
        settle();
        QCOMPARE(pictureOf(1, 2), QStringLiteral("cat_call_07.png"));
        QCOMPARE(fake.players.totalPlays(), before + 1);
        // This is the total for the whole run, not a difference, so it relies on the tests ahead
        // of this one leaving cell (3, 0) alone; they press only cells 1 and 12.
        QCOMPARE(playsOf(QStringLiteral("cat_call_13.caf")), 0);
        QCOMPARE(soundboard()->zindleCount(), 1);
    }

    void aMouseWorksToo()
    {
        const int before = playsOf(QStringLiteral("cat_call_16.caf"));
        QTest::mousePress(view.get(), Qt::LeftButton, {}, cellCentre(3, 3));
        settle();
        QCOMPARE(pictureOf(3, 3), QStringLiteral("cat_call_16_selected.png"));
        QCOMPARE(playsOf(QStringLiteral("cat_call_16.caf")), before + 1);
        // The point (10, 10) lies above and to the left of the first cell, so the button is
        // released outside the grid.
        QTest::mouseMove(view.get(), QPoint(10, 10));
        settle();
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(10, 10));
        settle();
        QCOMPARE(pictureOf(3, 3), QStringLiteral("cat_call_16.png"));
        QCOMPARE(playsOf(QStringLiteral("cat_call_16.caf")), before + 1);
    }

    void theTwelfthTapAsksAndEachButtonCloses_data()
    {
        // The number is the button's place in the prompt; it picks the item reviewAlertButton0 to
        // 2 and the matching title.
        QTest::addColumn<int>("button");
        QTest::newRow("Don't Show Again") << 0;
        QTest::newRow("Ask Me Later") << 1;
        QTest::newRow("Review on App Store") << 2;
    }
    void theTwelfthTapAsksAndEachButtonCloses()
    {
        QFETCH(int, button);
        // The taps go down one column after another: i = 4 is row 0, column 1, and i = 10 is row
        // 2, column 2. Eleven taps must not bring up the prompt.
        for (int i = 0; i < 11; ++i)
            tapCell(i % 4, i / 4);
        QVERIFY(!findItem(view->rootObject(), QStringLiteral("reviewAlert")));

        // The twelfth finger stays down: the prompt comes up and clears its highlight.
        QTest::touchEvent(view.get(), touchscreen).press(0, cellCentre(3, 1), view.get());
        settle();
        // The second round handles whatever events the blocks of the first one caused.
        settle();
        QVERIFY(soundboard()->reviewAlertIsShowing());
        auto* alert = findItem(view->rootObject(), QStringLiteral("reviewAlert"));
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(pictureOf(3, 1), QStringLiteral("cat_call_14.png"));
        // Each of these characters lies beyond U+FFFF and takes two UTF-16 units, so the title is
        // compared by code point: six units become three values.
        QCOMPARE(findItem(alert, QStringLiteral("reviewAlertTitle"))->property("text").toString().toUcs4(),
                 QList<uint>({0x1F639, 0x1F640, 0x1F63B}));
        QCOMPARE(findItem(alert, QStringLiteral("reviewAlertMessage"))->property("text").toString(),
                 QStringLiteral("If you like this app, we would appreciate your review."));
        QList<QQuickItem*> buttons;
        for (int i = 0; i < 3; ++i) {
            buttons.append(findItem(alert, QStringLiteral("reviewAlertButton%1").arg(i)));
            QVERIFY(buttons.last());
            QCOMPARE(buttons.last()->property("text").toString(), ReviewAlertView::buttonTitles().at(i));
            if (i > 0)
                QVERIFY(buttons[i]->mapToScene({0, 0}).y() > buttons[i - 1]->mapToScene({0, 0}).y());
        }
        // The prompt looks the same in all three rows until a button is clicked, so one row saves
        // the picture.
        if (button == 1)
            save(QStringLiteral("soundboard_review_phone"));
        // The finger's moves while the prompt is up play nothing.
        const int plays = fake.players.totalPlays();
        moveFinger(cellCentre(3, 1) + QPoint(4, 4));
        QTest::touchEvent(view.get(), touchscreen).release(0, cellCentre(3, 1) + QPoint(4, 4), view.get());
        settle();
        QCOMPARE(fake.players.totalPlays(), plays);
        QCOMPARE(soundboard()->zindleCount(), 12);

        // The opener keeps its URLs for the whole run, so only the growth counts: one more for
        // button 2, none for the others.
        const auto opened = opener.opened.size();
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(buttons[button]));
        settle();
        QVERIFY(!soundboard()->reviewAlertIsShowing());
        // The flag clears at once, but the item may take a little real time to leave the tree.
        QTRY_VERIFY_WITH_TIMEOUT(!findItem(view->rootObject(), QStringLiteral("reviewAlert")), 2000);
        QCOMPARE(opener.opened.size(), opened + (button == 2 ? 1 : 0));
        // This holds for all three buttons, "Ask Me Later" included.
        QVERIFY(ReviewAlertView::isReviewSuppressed());
    }

    void screenshots_data()
    {
        QTest::addColumn<Device::Idiom>("idiom");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("name");
        QTest::newRow("phone") << Device::Idiom::Phone << QSize(375, 812) << "phone";
        QTest::newRow("pad") << Device::Idiom::Pad << QSize(834, 1194) << "pad";
    }
    void screenshots()
    {
        QFETCH(Device::Idiom, idiom);
        QFETCH(QSize, screen);
        QFETCH(QString, name);
        // Replaces the phone view that init() has already opened, so the pad row gets a window of
        // its own size.
        open(idiom, screen);
        save(QStringLiteral("soundboard_%1_idle").arg(name));
        QTest::touchEvent(view.get(), touchscreen)
            .press(0, cellCentre(0, 1), view.get())
            .press(1, cellCentre(2, 3), view.get())
            .press(2, cellCentre(3, 0), view.get());
        settle();
        // All three fingers must be held at once before the picture is taken, or it would show
        // fewer lit cells.
        QCOMPARE(SoundBoardManager::shared().selectedCells().size(), 3);
        save(QStringLiteral("soundboard_%1_held").arg(name));
        // Lifting every finger leaves no touch point pressed on the device that the next row uses.
        QTest::touchEvent(view.get(), touchscreen)
            .release(0, cellCentre(0, 1), view.get())
            .release(1, cellCentre(2, 3), view.get())
            .release(2, cellCentre(3, 0), view.get());
        settle();
    }
};

QTEST_MAIN(SoundboardUiTest)
#include "tst_soundboard_ui.moc"
