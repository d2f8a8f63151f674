/*
 * Keeps pending blocks in a map ordered by due time and then by a sequence number, and runs them
 * on the thread that calls advance(). async(), asyncAfter() and repeating timers all end in
 * post(), while the clock moves in advance() alone. The mutex guards the clock and the map, and is
 * released while a block runs.
 */
#include "VirtualTime.h"

#include <cmath>

namespace {
class VirtualRepeatingTimer final : public RepeatingTimer {
public:
    void invalidate() override { valid = false; }
    bool isValid() const override { return valid; }
    bool valid = true;
};
} // namespace

VirtualTime::VirtualTime(double start) : m_now(start) {}

VirtualTime::~VirtualTime()
{
    if (m_installed) {
        Clock::setCurrent(nullptr);
        MainQueue::setMain(nullptr);
    }
}

void VirtualTime::install()
{
    Clock::setCurrent(this);
    MainQueue::setMain(this);
    m_installed = true;
}

double VirtualTime::now() const
{
    QMutexLocker lock(&m_mutex);
    return m_now;
}

void VirtualTime::post(double at, std::function<void()> block)
{
    QMutexLocker lock(&m_mutex);
    m_entries.emplace(Key{at, m_sequence++}, Entry{std::move(block)});
}

void VirtualTime::async(std::function<void()> block)
{
    post(now(), std::move(block));
}

void VirtualTime::asyncAfter(double delaySeconds, WorkItemPtr item)
{
    post(now() + std::max(0.0, delaySeconds), [item = std::move(item)] { item->perform(); });
}

std::shared_ptr<RepeatingTimer> VirtualTime::scheduleRepeating(double intervalSeconds,
                                                               std::function<void()> tick)
{
    auto timer = std::make_shared<VirtualRepeatingTimer>();
    // The state holds the timer weakly: the caller's handle owns it, and once that is dropped the
    // next due entry ends the series.
    auto state = std::make_shared<TimerState>(TimerState{timer, now(), intervalSeconds, std::move(tick)});
    postTick(std::move(state), 1);
    return timer;
}

// Fire times are start + k * interval, so that ticks do not drift. Only the pending entry owns the
// state, so a dropped or invalidated timer leaves nothing behind.
void VirtualTime::postTick(std::shared_ptr<TimerState> state, uint64_t k)
{
    // With start 100 and interval 0.5 the entries fall at 100.5, 101.0 and 101.5. The interval
    // must be above zero, or each new entry is due at once and advance() keeps looping while the
    // timer lives.
    const double at = state->start + double(k) * state->interval;
    post(at, [this, state, k] {
        auto timer = std::static_pointer_cast<VirtualRepeatingTimer>(state->timer.lock());
        if (!timer || !timer->valid)
            return;
        state->tick();
        // The local `timer` keeps the object alive through tick(), so a tick may drop or
        // invalidate its own handle.
        if (timer->valid)
            postTick(state, k + 1);
    });
}

void VirtualTime::advance(double seconds)
{
    const double until = now() + seconds;
    for (;;) {
        std::function<void()> block;
        {
            QMutexLocker lock(&m_mutex);
            auto first = m_entries.begin();
            if (first == m_entries.end() || first->first.first > until)
                break;
            m_now = std::max(m_now, first->first.first);
            block = std::move(first->second.block);
            m_entries.erase(first);
        }
        // Runs unlocked, since a block may call now() or post its own work, which takes the same
        // non-recursive mutex. What it posts with a time up to `until` still runs in this call.
        block();
    }
    QMutexLocker lock(&m_mutex);
    m_now = std::max(m_now, until);
}

size_t VirtualTime::pendingCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.size();
}
