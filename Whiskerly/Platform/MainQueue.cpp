/*
 * Supplies the process-wide clock and main queue, with defaults on the system clocks and Qt's
 * event loop. Each accessor installs its default when no replacement is set, and only a raw
 * pointer is kept, so a replacement must outlive its use. Posted blocks, delayed items and
 * repeating timers all hang on the QCoreApplication instance, which must exist first.
 */
#include "MainQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace {
Clock* g_clock = nullptr;
MainQueue* g_queue = nullptr;

class QtRepeatingTimer final : public RepeatingTimer {
public:
    QtRepeatingTimer(double interval, std::function<void()> tick)
    {
        // The application may delete the timer first; the QPointer then turns null and
        // invalidate() does nothing.
        m_timer = new QTimer(QCoreApplication::instance());
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(std::chrono::milliseconds(std::lround(interval * 1000.0)));
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(tick));
        m_timer->start();
    }
    ~QtRepeatingTimer() override { invalidate(); }
    void invalidate() override
    {
        if (m_timer) {
            m_timer->stop();
            // A tick may itself call invalidate(), so the timer and its running callback must last
            // until control returns to the event loop.
            m_timer->deleteLater();
            m_timer = nullptr;
        }
    }
    bool isValid() const override { return !m_timer.isNull(); }

private:
    QPointer<QTimer> m_timer;
};
} // namespace

Clock& Clock::current()
{
    if (!g_clock) {
        static SystemClock systemClock;
        g_clock = &systemClock;
    }
    return *g_clock;
}

void Clock::setCurrent(Clock* clock)
{
    g_clock = clock;
}

double SystemClock::now() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::secondsSince1970() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

MainQueue& MainQueue::main()
{
    if (!g_queue) {
        static QtMainQueue qtQueue;
        g_queue = &qtQueue;
    }
    return *g_queue;
}

void MainQueue::setMain(MainQueue* queue)
{
    g_queue = queue;
}

void QtMainQueue::async(std::function<void()> block)
{
    // Queued even from the main thread, so the block never runs inside async() itself.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(block), Qt::QueuedConnection);
}

void QtMainQueue::asyncAfter(double delaySeconds, WorkItemPtr item)
{
    const auto ms = std::chrono::milliseconds(std::max(0L, std::lround(delaySeconds * 1000.0)));
    // Cancelling leaves this timer running: it still fires, and perform() then skips the block.
    QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(),
                       [item = std::move(item)] { item->perform(); });
}

std::shared_ptr<RepeatingTimer> QtMainQueue::scheduleRepeating(double intervalSeconds,
                                                               std::function<void()> tick)
{
    return std::make_shared<QtRepeatingTimer>(intervalSeconds, std::move(tick));
}
