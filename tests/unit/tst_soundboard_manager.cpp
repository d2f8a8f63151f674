/*
 * Checks the selection model by itself: an ordered list of at most six cells whose changes are
 * posted to the main queue and which empties itself after a time without change. Tests post
 * changes, run the queue with runPending() or advance(), and then read the list and latest(), the
 * time of the last change. A timer that ticks each second from creation compares that time with
 * the clock and posts a clear when more than 2.0 s have passed. Which calls move latest() thus
 * decides how long a selection lives, and several tests check just that.
 */
#include "SoundBoardManager.h"
#include "VirtualTime.h"

#include <QSignalSpy>
#include <QtTest>

using Cell = SoundBoardManager::Cell;
using Cells = QList<Cell>;

class SoundBoardManagerTest : public QObject {
    Q_OBJECT

private slots:
    void startsEmptyWithItsTimer()
    {
        // Virtual time must be installed before the manager is built, because its constructor
        // starts the timer and takes the first latest() from the clock. Declared first, it also
        // outlives the manager.
        VirtualTime vt;
        vt.install();
        const double created = vt.now();
        SoundBoardManager manager;
        QVERIFY(manager.selectedCells().isEmpty());
        QCOMPARE(manager.latest(), created);
        QVERIFY(manager.monitorTimer() && manager.monitorTimer()->isValid());
        QCOMPARE(SoundBoardManager::idleSeconds, 2.0);
    }

    void changesApplyOnALaterTurnOfTheMainQueue()
    {
        VirtualTime vt;
        vt.install();
        SoundBoardManager manager;
        QSignalSpy changed(&manager, &SoundBoardManager::selectedCellsChanged);
        manager.selectCell(1, 2);
        // Neither the list nor isSelected() shows a posted change before the queue runs.
        QVERIFY(manager.selectedCells().isEmpty());
        QVERIFY(!manager.isSelected(1, 2));
        vt.runPending();
        QCOMPARE(manager.selectedCells(), Cells({{1, 2}}));
        QVERIFY(manager.isSelected(1, 2));
        // A cell is a pair of row and column in that order, so (2, 1) is a different one.
        QVERIFY(!manager.isSelected(2, 1));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(manager.selectedCellList(),
                 QVariantList({QVariantMap{{QStringLiteral("row"), 1}, {QStringLiteral("column"), 2}}}));
        manager.deselectAll();
        QCOMPARE(manager.selectedCells().size(), 1);
        vt.runPending();
        QVERIFY(manager.selectedCells().isEmpty());
    }

    // The three mutators in posting order: the last word on a pair wins.
    void postingOrderDecides_data()
    {
        QTest::addColumn<QString>("script");  // s = select (1, 2), d = deselect (1, 2), a = deselect all
        QTest::addColumn<bool>("held");
        // In "sas" the clear takes the pair out before the second select is applied, so that
        // select isn't refused as a repeat. In "ds" the deselect finds nothing to remove and does
        // not cancel the select behind it.
        QTest::newRow("select then deselect") << "sd" << false;
        QTest::newRow("deselect then select") << "ds" << true;
        QTest::newRow("select, all, select") << "sas" << true;
        QTest::newRow("select then all") << "sa" << false;
    }
    void postingOrderDecides()
    {
        QFETCH(QString, script);
        QFETCH(bool, held);
        VirtualTime vt;
        vt.install();
        SoundBoardManager manager;
        // The steps are posted without running the queue in between, so the outcome rests on
        // posting order alone.
        for (QChar step : script) {
            if (step == u's')
                manager.selectCell(1, 2);
            else if (step == u'd')
                manager.deselectCell(1, 2);
            else
                manager.deselectAll();
        }
        vt.runPending();
        QCOMPARE(manager.isSelected(1, 2), held);
    }

    void aRepeatedSelectIsRefusedAndKeepsItsTime()
    {
        VirtualTime vt;
        vt.install();
        SoundBoardManager manager;
        vt.advance(0.25);
        manager.selectCell(1, 2);
        vt.runPending();
        const double first = vt.now();
        vt.advance(0.5);
        manager.selectCell(1, 2);
        vt.runPending();
        QCOMPARE(manager.selectedCells(), Cells({{1, 2}}));
        // The repeat comes at 0.75 s, but latest() stays at 0.25 s, the time of the select that
        // was accepted.
        QCOMPARE(manager.latest(), first);
    }

    void keepsTheFirstSixInOrder()
    {
        VirtualTime vt;
        vt.install();
        SoundBoardManager manager;
        const Cells seven{{0, 0}, {3, 3}, {1, 2}, {2, 1}, {0, 3}, {3, 0}, {2, 2}};
        double sixth = 0;
        for (int i = 0; i < seven.size(); ++i) {
            // Seven steps of 0.1 s end at 0.7 s, before the first tick, so the idle clear can't
            // disturb the list.
            vt.advance(0.1);
            manager.selectCell(seven[i].first, seven[i].second);
            vt.runPending();
            if (i == 5)
                sixth = vt.now();
        }
        QCOMPARE(manager.selectedCells(), seven.first(6));
        // The seventh select is refused for lack of room and, like a repeat, doesn't move the
        // time.
        QCOMPARE(manager.latest(), sixth);

        // A freed place goes to the next new pair, at the end.
        manager.deselectCell(1, 2);
        // Both changes wait in the queue together. The deselect is applied first, so the list is
        // down to five when the new pair arrives.
        manager.selectCell(2, 2);
        vt.runPending();
        QCOMPARE(manager.selectedCells(), Cells({{0, 0}, {3, 3}, {2, 1}, {0, 3}, {3, 0}, {2, 2}}));
    }

    // Unlike a refused select, a deselect moves latest() even for a pair that isn't held, and
    // deselectAll() does so on an empty list.
    void deselectsMoveTheTimeEvenWhenNothingChanges()
    {
        VirtualTime vt;
        vt.install();
        SoundBoardManager manager;
        manager.selectCell(0, 1);
        vt.runPending();
        vt.advance(0.75);
        manager.deselectCell(3, 3);
        vt.runPending();
        QCOMPARE(manager.selectedCells(), Cells({{0, 1}}));
        QCOMPARE(manager.latest(), vt.now());

        manager.deselectCell(0, 1);
        vt.runPending();
        vt.advance(0.5);
        manager.deselectAll();
        vt.runPending();
        QVERIFY(manager.selectedCells().isEmpty());
        QCOMPARE(manager.latest(), vt.now());
    }

    // The check runs on whole seconds after creation; a change at `changeAt` is cleared at the first
    // tick more than 2.0 s later.
    void idleClear_data()
    {
        QTest::addColumn<double>("changeAt");
        QTest::addColumn<double>("clearedAt");
        // The limit must be exceeded, not just reached. A change at 1.0 is exactly 2.0 s old at
        // tick 3 and waits for tick 4; one at 0.999 is 2.001 s old at tick 3 and goes there.
        QTest::newRow("exactly 2.0 s old at a tick stays") << 1.0 << 4.0;
        QTest::newRow("just after a tick") << 1.001 << 4.0;
        QTest::newRow("just before a tick") << 0.999 << 3.0;
        QTest::newRow("at creation") << 0.0 << 3.0;
    }
    void idleClear()
    {
        QFETCH(double, changeAt);
        QFETCH(double, clearedAt);
        VirtualTime vt;
        vt.install();
        const double start = vt.now();
        SoundBoardManager manager;
        vt.advance(changeAt);
        manager.selectCell(2, 3);
        vt.runPending();
        const double changed = manager.latest();
        QCOMPARE(changed, start + changeAt);

        // Stops half a millisecond before the expected tick; the next step ends half a millisecond
        // after it. The clear is thus pinned to that one tick.
        vt.advance(clearedAt - changeAt - 0.0005);
        QCOMPARE(manager.selectedCells(), Cells({{2, 3}}));
        vt.advance(0.001);
        QVERIFY(manager.selectedCells().isEmpty());
        // Checks the table itself: with one tick a second, a selection lives more than 2.0 s and
        // at most 3.0 s.
        QVERIFY(clearedAt - changeAt > 2.0 && clearedAt - changeAt <= 3.0);
        QCOMPARE(manager.latest(), changed);  // the clear is no change of its own

        // Later ticks find nothing to do; the next select is judged against its own time.
        vt.advance(5.0);
        QCOMPARE(manager.latest(), changed);
        manager.selectCell(0, 0);
        vt.runPending();
        // The ticks in this span find the new select less than 2.0 s old. Measured from the old
        // time, the first of them would have cleared it.
        vt.advance(2.0);
        QVERIFY(manager.isSelected(0, 0));
    }

    void aRefusedSelectDoesNotPutTheClearOff()
    {
        VirtualTime vt;
        vt.install();
        SoundBoardManager manager;
        manager.selectCell(1, 1);
        vt.runPending();
        vt.advance(1.5);
        manager.selectCell(1, 1);  // a repeat: no change
        vt.runPending();
        // Had the repeat moved the time to 1.5 s, this tick would find just 1.5 s of idle time and
        // the cell would stay.
        vt.advance(1.6);  // the tick at 3.0 s finds 3.0 s of idle time
        QVERIFY(manager.selectedCells().isEmpty());
    }

    void theIdleClearIsPostedNotApplied()
    {
        VirtualTime vt;
        vt.install();
        SoundBoardManager manager;
        manager.selectCell(1, 1);
        vt.runPending();
        vt.advance(2.5);
        // Queued for 3.0 s behind that tick: it runs after the check and before the clear it posts.
        qsizetype seenAfterCheck = -1;
        vt.asyncAfter(0.5, std::make_shared<WorkItem>([&] { seenAfterCheck = manager.selectedCells().size(); }));
        vt.advance(0.5);
        // Still one cell right after the check; a clear made directly inside the tick would show 0
        // here.
        QCOMPARE(seenAfterCheck, qsizetype(1));
        QVERIFY(manager.selectedCells().isEmpty());
    }

    void sharedIsOneInstance()
    {
        QCOMPARE(&SoundBoardManager::shared(), &SoundBoardManager::shared());
        // Given two null arguments, create() still returns the shared object instead of building a
        // second one.
        QCOMPARE(SoundBoardManager::create(nullptr, nullptr), &SoundBoardManager::shared());
    }
};

QTEST_GUILESS_MAIN(SoundBoardManagerTest)
#include "tst_soundboard_manager.moc"
