#include "NotificationManager.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QThread>

NotificationManager::NotificationManager()
{
    // Whichever thread asks first, the object belongs to the main thread like the view tree.
    if (auto* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

NotificationManager& NotificationManager::shared()
{
    static NotificationManager* const manager = new NotificationManager;
    return *manager;
}

NotificationManager* NotificationManager::create(QQmlEngine*, QJSEngine*)
{
    auto* manager = &shared();
    QQmlEngine::setObjectOwnership(manager, QQmlEngine::CppOwnership);
    return manager;
}
