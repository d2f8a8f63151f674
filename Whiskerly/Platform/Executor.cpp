/*
 * Hands blocks to Qt's global thread pool through one object built on first use.
 */
#include "Executor.h"

#include <QThreadPool>

Executor& Executor::background()
{
    static ThreadPoolExecutor pool;
    return pool;
}

void ThreadPoolExecutor::async(std::function<void()> work)
{
    QThreadPool::globalInstance()->start(std::move(work));
}
