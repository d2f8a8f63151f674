#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Holds the observer tokens of notifications; the app never makes one.
class AppState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    QList<QMetaObject::Connection> observers;
};

// Answers user notifications; the app never makes or installs one and schedules none.
class NotificationDelegate : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
};

// A shared object handed to the view tree like the others. Both references stay empty for the
// whole run.
class NotificationManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The one instance, made on first access; safe when several threads ask at once.
    static NotificationManager& shared();
    static NotificationManager* create(QQmlEngine*, QJSEngine*);

    QPointer<AppState> appState;
    QPointer<NotificationDelegate> notificationDelegate;

private:
    NotificationManager();
};
