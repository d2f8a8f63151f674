/*
 * Checks that the notification manager is one shared instance, living in the main thread and
 * holding no references at first.
 */
#include "NotificationManager.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

class NotificationManagerTest : public QObject {
    Q_OBJECT

private slots:
    // Many threads asking at once all get the one instance, owned by the main thread.
    void oneInstanceWhoeverAsksFirst()
    {
        constexpr int count = 8;
        std::atomic<bool> go{false};
        // Sized in advance, so each thread writes its own slot and no lock is needed.
        std::vector<NotificationManager*> seen(count, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([&, i] {
                // Threads wait here until all are created, which brings their first calls close
                // together.
                while (!go.load())
                    std::this_thread::yield();
                seen[size_t(i)] = &NotificationManager::shared();
            });
        }
        go.store(true);
        for (auto& thread : threads)
            thread.join();
        for (NotificationManager* manager : seen)
            QCOMPARE(manager, &NotificationManager::shared());
        QCOMPARE(NotificationManager::shared().thread(), QCoreApplication::instance()->thread());
    }

    void holdsNothing()
    {
        QVERIFY(NotificationManager::shared().appState.isNull());
        QVERIFY(NotificationManager::shared().notificationDelegate.isNull());
        QCOMPARE(NotificationManager::create(nullptr, nullptr), &NotificationManager::shared());
    }
};

QTEST_GUILESS_MAIN(NotificationManagerTest)
#include "tst_notificationmanager.moc"
