#include "MainQueue.h"

#include <QDateTime>
#include <QtTest>

#include <chrono>

class ClockTest : public QObject {
    Q_OBJECT

private slots:
    // Durations and idle checks read now(), which a change of the system clock must not move: it is the
    // monotonic clock. Stored dates read the wall clock.
    void nowIsMonotonicAndDatesAreWallTime()
    {
        SystemClock clock;
        using namespace std::chrono;
        const double steady = duration<double>(steady_clock::now().time_since_epoch()).count();
        QVERIFY(std::abs(clock.now() - steady) < 0.5);
        const double wall = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        QVERIFY(std::abs(clock.secondsSince1970() - wall) < 0.5);
        double last = clock.now();
        for (int i = 0; i < 1000; ++i) {
            const double next = clock.now();
            QVERIFY(next >= last);
            last = next;
        }
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"
