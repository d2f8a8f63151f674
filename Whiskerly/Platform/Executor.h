#pragma once

#include "MainQueue.h"

#include <functional>
#include <memory>
#include <utility>

// The platform's executor for asynchronous work: blocks run off the main thread, in no given order.
class Executor {
public:
    virtual ~Executor() = default;
    // Safe to call from any thread.
    virtual void async(std::function<void()> work) = 0;

    // Qt's global thread pool.
    static Executor& background();
};

class ThreadPoolExecutor final : public Executor {
public:
    void async(std::function<void()> work) override;
};

// Runs `work` on `executor`, then hands its result to `then` on the main queue.
template <typename Work, typename Then>
void runThenOnMain(Executor& executor, Work work, Then then)
{
    executor.async([work = std::move(work), then = std::move(then)]() mutable {
        auto result = std::make_shared<decltype(work())>(work());
        MainQueue::main().async([then = std::move(then), result]() mutable { then(std::move(*result)); });
    });
}
