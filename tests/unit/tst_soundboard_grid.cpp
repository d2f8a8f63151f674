/*
 * Drives the grid of sixteen sound cells through its press and release calls and checks what is
 * played, counted, reported to analytics and highlighted. A press plays and counts at once, but
 * the selection behind the highlights changes only when posted work runs, so the cases call
 * runPending or advance on the virtual clock before they look at it. A touch lasts from its first
 * press to its release, whatever the selection does meanwhile, and plays once. The later cases
 * follow the counter to the review prompt at the twelfth play. Apart from geometry, each case
 * builds its own Grid, with a real view and selection model on fake players.
 */
#include "CatCallsView.h"
#include "Fakes.h"
#include "FakeAudio.h"
#include "SoundBoardManager.h"
#include "VirtualTime.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Virtual time, the settings, the analytics, an audio engine on fake players and a fresh grid on its
// own selection model.
struct Grid {
    explicit Grid(const QStringList& missingFiles = {})
    {
        // The files go before the engine is made, so the engine is built on the incomplete bundle.
        for (const auto& file : missingFiles)
            fake.bundle.removeFile(file);
        engine = fake.makeEngine();
        // The members, the view among them, are already built when this body runs, so the shared
        // engine is installed after the view is made but before the first press.
        AudioManager::setSharedForTesting(engine.get());
    }
    // Clears the shared pointer before the member `engine` is destroyed.
    ~Grid() { AudioManager::setSharedForTesting(nullptr); }

    FakeAudioPlatform fake;  // installs virtual time before the selection model starts its timer
    VirtualTime& vt = fake.time;
    std::unique_ptr<AudioManager> engine;
    MemoryUserDefaults defaults;
    RecordingAnalytics analytics;
    SoundBoardManager manager;
    // Built from `manager`, so it has to be declared after it; in the reverse order of destruction
    // it also goes first.
    CatCallsView view{manager};

    // Plays of each clip, by file name.
    QMap<QString, int> plays() const
    {
        QMap<QString, int> counts;
        for (const auto& p : fake.players.created) {
            // Players that never played get no entry, so comparing the whole map also shows that
            // no other clip was heard. Several players on one file add up.
            if (p->plays > 0)
                counts[p->url().fileName()] += p->plays;
        }
        return counts;
    }
    int totalPlays() const { return fake.players.totalPlays(); }

    // Posted work runs after each half, so the selection takes the press before the release comes
    // and is settled on return.
    void tap(qint64 row, qint64 column)
    {
        view.cellPressed(row, column);
        vt.runPending();
        view.cellReleased(row, column);
        vt.runPending();
    }
    // Goes down the rows first: taps 0 to 3 are rows 0 to 3 of column 0, tap 4 is (0, 1), tap 11
    // is (3, 2) and tap 16 is back at (0, 0).
    void taps(int count)
    {
        for (int i = 0; i < count; ++i)
            tap(i % 4, i / 4 % 4);
    }
};
} // namespace

class SoundboardGridTest : public QObject {
    Q_OBJECT

private slots:
    // The index is row * 4 + column and the picture's number is one more: (2, 3) gives 11 and
    // cat_call_12.
    void cells_data()
    {
        QTest::addColumn<qint64>("row");
        QTest::addColumn<qint64>("column");
        QTest::addColumn<qint64>("index");
        QTest::addColumn<QString>("picture");
        QTest::newRow("(0, 0)") << qint64(0) << qint64(0) << qint64(0) << "cat_call_01";
        QTest::newRow("(0, 3)") << qint64(0) << qint64(3) << qint64(3) << "cat_call_04";
        QTest::newRow("(2, 3)") << qint64(2) << qint64(3) << qint64(11) << "cat_call_12";
        QTest::newRow("(3, 0)") << qint64(3) << qint64(0) << qint64(12) << "cat_call_13";
        QTest::newRow("(3, 3)") << qint64(3) << qint64(3) << qint64(15) << "cat_call_16";
    }
    void cells()
    {
        QFETCH(qint64, row);
        QFETCH(qint64, column);
        QFETCH(qint64, index);
        QFETCH(QString, picture);
        Grid g;
        QCOMPARE(CatCallsView::cellIndex(row, column), index);
        QCOMPARE(g.view.imageName(row, column), picture);

        g.view.cellPressed(row, column);
        // No posted work has run yet, so the play, the event and the count must all come from the
        // press call itself.
        QCOMPARE(g.plays(), (QMap<QString, int>{{picture + QStringLiteral(".caf"), 1}}));
        QCOMPARE(g.engine->soundboardLibrary().at(index).fileName(), picture + QStringLiteral(".caf"));
        QCOMPARE(g.analytics.events.size(), 1);
        QCOMPARE(g.analytics.events[0].first, QStringLiteral("soundboard"));
        QCOMPARE(g.analytics.events[0].second, QVariantMap({{QStringLiteral("sound"), index}}));
        // QVariant compares numbers of different integer types by value, so the comparison above
        // would accept an int as well; this pins the 64-bit type.
        QCOMPARE(g.analytics.events[0].second.value(QStringLiteral("sound")).typeId(), int(QMetaType::LongLong));
        QCOMPARE(g.view.zindleCount(), 1);
        // The selected picture comes once the selection model has taken the press.
        QCOMPARE(g.view.imageName(row, column), picture);
        // The spy starts after the press, so the single signal belongs to the change of the
        // selection.
        QSignalSpy redrawn(&g.view, &CatCallsView::imageNamesChanged);
        g.vt.runPending();
        QCOMPARE(g.view.imageName(row, column), picture + QStringLiteral("_selected"));
        QCOMPARE(redrawn.count(), 1);
        QCOMPARE(g.view.imageNames().size(), 16);
        QCOMPARE(g.view.imageNames().at(index), picture + QStringLiteral("_selected"));
        QCOMPARE(g.view.imageNames().count(picture + QStringLiteral("_selected")), 1);

        g.view.cellReleased(row, column);
        g.vt.runPending();
        QCOMPARE(g.view.imageName(row, column), picture);
    }

    // The column moves x and the row moves y by a fixed step. On the phone it is 66 both ways from
    // (34, 255), so (1, 2) is at 34 + 132 = 166 and 255 + 66 = 321. Otherwise it is 168 across and
    // 117 down from (70, 461), so (2, 1) is at 238 and 461 + 234 = 695.
    void geometry_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<qint64>("row");
        QTest::addColumn<qint64>("column");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("phone (0, 0)") << true << qint64(0) << qint64(0) << QRectF(34, 255, 54, 53);
        QTest::newRow("phone (1, 2)") << true << qint64(1) << qint64(2) << QRectF(166, 321, 54, 53);
        QTest::newRow("phone (3, 3)") << true << qint64(3) << qint64(3) << QRectF(232, 453, 54, 53);
        QTest::newRow("other (0, 0)") << false << qint64(0) << qint64(0) << QRectF(70, 461, 124, 90);
        QTest::newRow("other (2, 1)") << false << qint64(2) << qint64(1) << QRectF(238, 695, 124, 90);
        QTest::newRow("other (3, 3)") << false << qint64(3) << qint64(3) << QRectF(574, 812, 124, 90);
    }
    void geometry()
    {
        QFETCH(bool, phone);
        QFETCH(qint64, row);
        QFETCH(qint64, column);
        QFETCH(QRectF, rect);
        QCOMPARE(CatCallsView::cellCanvasRect(phone, row, column), rect);
    }

    // A moving finger calls cellPressed again for the same cell. Before runPending the selection
    // does not hold the cell yet, so it cannot be what stops the second play; four presses give
    // one play, one count and one event.
    void oneTouchPlaysOnce()
    {
        Grid g;
        g.view.cellPressed(1, 1);
        g.view.cellPressed(1, 1);  // moves before the selection has taken the press
        g.vt.runPending();
        g.view.cellPressed(1, 1);
        g.view.cellPressed(1, 1);
        QCOMPARE(g.totalPlays(), 1);
        QCOMPARE(g.view.zindleCount(), 1);
        QCOMPARE(g.analytics.events.size(), 1);
        g.view.cellReleased(1, 1);
        g.vt.runPending();
        QVERIFY(g.manager.selectedCells().isEmpty());
        g.tap(1, 1);  // a new touch plays again
        QCOMPARE(g.totalPlays(), 2);
    }

    void severalCellsAtOnce()
    {
        Grid g;
        g.view.cellPressed(0, 0);
        g.view.cellPressed(3, 2);
        g.vt.runPending();
        QCOMPARE(g.manager.selectedCells(), QList<SoundBoardManager::Cell>({{0, 0}, {3, 2}}));
        QCOMPARE(g.plays(), (QMap<QString, int>{{QStringLiteral("cat_call_01.caf"), 1}, {QStringLiteral("cat_call_15.caf"), 1}}));
        // A release takes out its own cell only; the other finger keeps its highlight.
        g.view.cellReleased(0, 0);
        g.vt.runPending();
        QCOMPARE(g.manager.selectedCells(), QList<SoundBoardManager::Cell>({{3, 2}}));
    }

    // Row 0 and the first two cells of row 1 fill the six places of the selection. The seventh
    // press, (1, 2), still plays and counts, but is not selected and keeps its plain picture.
    void aSeventhCellPlaysButIsNotHeld()
    {
        Grid g;
        for (qint64 column = 0; column < 4; ++column)
            g.view.cellPressed(0, column);
        g.view.cellPressed(1, 0);
        g.view.cellPressed(1, 1);
        g.view.cellPressed(1, 2);
        g.vt.runPending();
        QCOMPARE(g.manager.selectedCells().size(), 6);
        QVERIFY(!g.manager.isSelected(1, 2));
        QCOMPARE(g.totalPlays(), 7);
        QCOMPARE(g.view.zindleCount(), 7);
        g.view.cellPressed(1, 2);  // its touch moves: still one play
        QCOMPARE(g.totalPlays(), 7);
        QCOMPARE(g.view.imageName(1, 2), QStringLiteral("cat_call_07"));
    }

    void aHeldCellLosesItsHighlightAtTheIdleClear()
    {
        Grid g;
        g.view.cellPressed(2, 2);
        g.vt.runPending();
        // The two steps bracket the idle clear: the highlight is still there after 2.5 and gone
        // after 3.5 in all, so the case does not depend on the exact delay.
        g.vt.advance(2.5);
        QCOMPARE(g.view.imageName(2, 2), QStringLiteral("cat_call_11_selected"));
        g.vt.advance(1.0);
        QCOMPARE(g.view.imageName(2, 2), QStringLiteral("cat_call_11"));
        // Its touch goes on: a further change plays nothing until that touch ends.
        g.view.cellPressed(2, 2);
        QCOMPARE(g.totalPlays(), 1);
        QCOMPARE(g.view.zindleCount(), 1);
        g.view.cellReleased(2, 2);
        g.vt.runPending();
        g.tap(2, 2);
        QCOMPARE(g.totalPlays(), 2);
    }

    // However the selection comes to be empty, a touch still down never plays its cell again.
    void theSelectionEmptyingDoesNotEndATouch_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the idle clear") << "idle";
        QTest::newRow("the review prompt's clear") << "review";
        QTest::newRow("six other fingers lift") << "six";
    }
    void theSelectionEmptyingDoesNotEndATouch()
    {
        QFETCH(QString, how);
        Grid g;
        // Eleven taps bring the counter to 11, so the press of (3, 3) below is the twelfth play
        // and raises the prompt.
        if (how == QLatin1String("review"))
            g.taps(11);
        // Six fingers fill the selection, so (3, 3) below plays without being selected, and the
        // selection empties when these six lift.
        if (how == QLatin1String("six")) {
            for (qint64 column = 0; column < 4; ++column)
                g.view.cellPressed(0, column);
            g.view.cellPressed(1, 0);
            g.view.cellPressed(1, 1);
        }
        g.view.cellPressed(3, 3);  // the twelfth play, or the seventh finger
        g.vt.runPending();
        // Taken after the press that starts the touch under test: 1 play for the idle clear, 12
        // for the review prompt, 7 for the six fingers.
        const auto plays = g.totalPlays();
        if (how == QLatin1String("idle"))
            g.vt.advance(3.5);
        if (how == QLatin1String("review")) {
            QVERIFY(g.view.reviewAlertIsShowing());
            g.view.reviewOverlayAppeared();
            g.vt.runPending();
            // Closes the prompt, as a press only clears while it is up; otherwise that rule, and
            // not the touch still being down, could explain the silence below.
            g.view.reviewAlert()->askMeLater();
        }
        if (how == QLatin1String("six")) {
            QVERIFY(!g.manager.isSelected(3, 3));
            for (qint64 column = 0; column < 4; ++column)
                g.view.cellReleased(0, column);
            g.view.cellReleased(1, 0);
            g.view.cellReleased(1, 1);
            g.vt.runPending();
        }
        QVERIFY(g.manager.selectedCells().isEmpty());
        // The selection is empty by now, so a view that asked it alone would take this for a new
        // touch and play.
        g.view.cellPressed(3, 3);  // the finger still down moves
        g.vt.runPending();
        QCOMPARE(g.totalPlays(), plays);
        g.view.cellReleased(3, 3);
        g.vt.runPending();
        g.tap(3, 3);  // the next touch plays
        QCOMPARE(g.totalPlays(), plays + 1);
    }

    void aMissingCallPlaysNothingButCounts()
    {
        // A missing file leaves its cell silent; every other cell keeps its own call.
        Grid g({QStringLiteral("cat_call_03.caf")});
        // The library keeps a place for the missing clip, so the later ones do not shift: index 10
        // is still cat_call_11 and index 15 cat_call_16.
        QCOMPARE(g.engine->soundboardLibrary().size(), 16);
        g.tap(0, 2);
        g.tap(2, 2);
        g.tap(3, 3);
        QCOMPARE(g.plays(), (QMap<QString, int>{{QStringLiteral("cat_call_11.caf"), 1}, {QStringLiteral("cat_call_16.caf"), 1}}));
        // The silent press at (0, 2) counts like the others and reports its own index, 2.
        QCOMPARE(g.view.zindleCount(), 3);
        QCOMPARE(g.analytics.events.size(), 3);
        QCOMPARE(g.analytics.events[0].second, QVariantMap({{QStringLiteral("sound"), qint64(2)}}));
    }

    void theTwelfthPlayAsks()
    {
        Grid g;
        // The spy is in place before the first tap, so a count of 1 also shows that the first
        // eleven plays signal nothing.
        QSignalSpy raised(&g.view, &CatCallsView::reviewAlertIsShowingChanged);
        g.taps(11);
        QVERIFY(!g.view.reviewAlertIsShowing());
        g.taps(1);
        QCOMPARE(g.view.zindleCount(), 12);
        QVERIFY(g.view.reviewAlertIsShowing());
        QVERIFY(g.view.reviewAlert()->isPresented());
        QCOMPARE(raised.count(), 1);

        g.view.reviewAlert()->askMeLater();
        QVERIFY(!g.view.reviewAlertIsShowing());
        g.defaults.values.clear();  // nothing suppresses the thirteenth either: the count alone decides
        g.taps(1);
        QCOMPARE(g.view.zindleCount(), 13);
        QVERIFY(!g.view.reviewAlertIsShowing());
    }

    void aSuppressedTwelfthPlayAsksNothingThisStay()
    {
        Grid g;
        // No prompt is up here; the call only starts the suppression, and the twelfth play then
        // falls within it.
        g.view.reviewAlert()->askMeLater();
        g.vt.advance(60.0);
        g.taps(12);
        QVERIFY(!g.view.reviewAlertIsShowing());
        g.vt.advance(86400.0);  // no longer suppressed, but the twelfth play is gone
        // The counter goes on from 12 to 24 and does not meet 12 again, so the end of the
        // suppression alone brings no prompt.
        g.taps(12);
        QVERIFY(!g.view.reviewAlertIsShowing());

        // The background sets the counter back to 0, so the next twelve taps reach the twelfth
        // play afresh, now with the suppression over.
        g.view.setScenePhase(ScenePhase::background);
        g.view.setScenePhase(ScenePhase::active);
        g.taps(12);
        QVERIFY(g.view.reviewAlertIsShowing());
    }

    void theSceneResetsTheCounter_data()
    {
        QTest::addColumn<ScenePhase>("phase");
        QTest::addColumn<qint64>("count");
        QTest::newRow("background") << ScenePhase::background << qint64(0);
        QTest::newRow("inactive") << ScenePhase::inactive << qint64(5);
    }
    void theSceneResetsTheCounter()
    {
        QFETCH(ScenePhase, phase);
        QFETCH(qint64, count);
        Grid g;
        g.taps(5);
        g.view.setScenePhase(phase);
        QCOMPARE(g.view.zindleCount(), count);
        g.view.setScenePhase(ScenePhase::active);
        QCOMPARE(g.view.zindleCount(), count);
        // Brings the counter to 11 in both rows: 11 taps after the background, which left 0, and 6
        // after the inactive phase, which left 5. The one tap that follows must then ask.
        g.taps(12 - int(count) - 1);
        QVERIFY(!g.view.reviewAlertIsShowing());
        g.taps(1);
        QVERIFY(g.view.reviewAlertIsShowing());
    }

    void whileThePromptIsUpAPressOnlyClears()
    {
        Grid g;
        // Ten taps and two held fingers make twelve plays, so the prompt comes up while two cells
        // are still selected.
        g.taps(10);
        g.view.cellPressed(0, 1);
        g.view.cellPressed(3, 3);  // the twelfth play, both fingers still down
        g.vt.runPending();
        QVERIFY(g.view.reviewAlertIsShowing());
        QCOMPARE(g.manager.selectedCells().size(), 2);
        const auto plays = g.totalPlays();
        const auto events = g.analytics.events.size();

        g.view.cellPressed(3, 3);  // the finger moves
        // This cell is not down yet, so without the prompt it would play. Here neither press
        // plays, counts or reports; the posted work just empties the selection.
        g.view.cellPressed(2, 0);  // another finger
        QCOMPARE(g.manager.selectedCells().size(), 2);  // posted, not yet applied
        g.vt.runPending();
        QVERIFY(g.manager.selectedCells().isEmpty());
        QCOMPARE(g.totalPlays(), plays);
        QCOMPARE(g.analytics.events.size(), events);
        QCOMPARE(g.view.zindleCount(), 12);
    }

    // Two plays do not raise the prompt, so the clear must come from the overlay's call alone,
    // once its posted work has run.
    void theOverlayClearsTheHighlights()
    {
        Grid g;
        g.view.cellPressed(1, 3);
        g.view.cellPressed(2, 0);
        g.vt.runPending();
        g.view.reviewOverlayAppeared();
        g.vt.runPending();
        QVERIFY(g.manager.selectedCells().isEmpty());
    }
};

// Runs the cases on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SoundboardGridTest)
#include "tst_soundboard_grid.moc"
