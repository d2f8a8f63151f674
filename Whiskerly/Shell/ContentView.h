#pragma once

#include "HomeScreenView.h"
#include "ScenePhase.h"

#include <QObject>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

// The window's root: it shows the home screen and tells its elements the scene's phase.
class ContentView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(HomeScreenView* homeScreen READ homeScreen CONSTANT)

public:
    explicit ContentView(HomeScreenView* homeScreen, QObject* parent = nullptr);

    // The one root view of the run, made by the app's start-up before the window loads.
    static ContentView* instance();
    static void setInstance(ContentView* view);
    static ContentView* create(QQmlEngine*, QJSEngine*);

    HomeScreenView* homeScreen() const { return m_homeScreen; }
    std::optional<ScenePhase> scenePhase() const { return m_phase; }

    // Focused = active, unfocused = inactive, minimised, hidden or closing = background.
    static ScenePhase phaseForWindow(bool focused, QWindow::Visibility visibility);
    Q_INVOKABLE void windowStateChanged(bool focused, int visibility);
    Q_INVOKABLE void windowClosing();

signals:
    // Every change of the phase, in the order the window goes through them.
    void scenePhaseChanged(ScenePhase phase);

private:
    void setPhase(ScenePhase phase);

    HomeScreenView* m_homeScreen;
    std::optional<ScenePhase> m_phase;
};
