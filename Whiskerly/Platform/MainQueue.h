#pragma once

#include <atomic>
#include <functional>
#include <memory>

// The time in seconds: now() on a monotonic clock, for durations and idle checks, which a change of the
// system clock must not move; secondsSince1970() on the wall clock, for dates that are stored.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual double secondsSince1970() const = 0;

    static Clock& current();
    static void setCurrent(Clock* clock);  // start-up and tests
};

class SystemClock final : public Clock {
public:
    double now() const override;
    double secondsSince1970() const override;
};

// A block that can be cancelled before it runs; a cancelled item never runs.
class WorkItem {
public:
    explicit WorkItem(std::function<void()> block) : m_block(std::move(block)) {}
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }
    void perform()
    {
        if (!isCancelled() && m_block)
            m_block();
    }

private:
    std::function<void()> m_block;
    std::atomic<bool> m_cancelled{false};
};
using WorkItemPtr = std::shared_ptr<WorkItem>;

class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
};

// The main thread's queue: blocks run one at a time, in posting order, on the main thread.
class MainQueue {
public:
    virtual ~MainQueue() = default;
    // Safe to call from any thread.
    virtual void async(std::function<void()> block) = 0;
    // Runs `item` at now + `delaySeconds` unless it is cancelled by then.
    virtual void asyncAfter(double delaySeconds, WorkItemPtr item) = 0;
    // A repeating timer on the main thread; the first tick comes one interval from now.
    virtual std::shared_ptr<RepeatingTimer> scheduleRepeating(double intervalSeconds,
                                                              std::function<void()> tick) = 0;

    static MainQueue& main();
    static void setMain(MainQueue* queue);  // start-up and tests
};

// The app's main queue on the Qt event loop of the main thread.
class QtMainQueue final : public MainQueue {
public:
    void async(std::function<void()> block) override;
    void asyncAfter(double delaySeconds, WorkItemPtr item) override;
    std::shared_ptr<RepeatingTimer> scheduleRepeating(double intervalSeconds,
                                                      std::function<void()> tick) override;
};
