#pragma once

#include "MainQueue.h"

#include <QMutex>

#include <map>
#include <utility>

// Virtual time for tests: a Clock and a MainQueue whose blocks run only when the test advances time,
// each at its exact time, in posting order among blocks of the same time.
class VirtualTime final : public Clock, public MainQueue {
public:
    explicit VirtualTime(double start = 1.0e6);
    ~VirtualTime() override;

    double now() const override;
    // The same virtual time, as a date.
    double secondsSince1970() const override { return now(); }
    void async(std::function<void()> block) override;
    void asyncAfter(double delaySeconds, WorkItemPtr item) override;
    std::shared_ptr<RepeatingTimer> scheduleRepeating(double intervalSeconds,
                                                      std::function<void()> tick) override;

    // Runs every block due up to now + seconds, moving the clock to each block's time.
    void advance(double seconds);
    // Runs the blocks that are due now (posted with async, or due at the current time).
    void runPending() { advance(0.0); }
    size_t pendingCount() const;

    // Installs this object as the app's Clock and MainQueue for its lifetime.
    void install();

private:
    struct Entry {
        std::function<void()> block;
    };
    using Key = std::pair<double, uint64_t>;
    std::map<Key, Entry> m_entries;
    double m_now;
    uint64_t m_sequence = 0;
    mutable QMutex m_mutex;
    bool m_installed = false;
    struct TimerState {
        std::weak_ptr<RepeatingTimer> timer;
        double start;
        double interval;
        std::function<void()> tick;
    };
    void post(double at, std::function<void()> block);
    void postTick(std::shared_ptr<TimerState> state, uint64_t k);
};
