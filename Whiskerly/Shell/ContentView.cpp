/*
 * Reduces window focus and visibility to one scene phase and passes each change to the home
 * screen, its cat calls and its top row. The instance must be set before the QML engine asks
 * create() for it.
 */
#include "ContentView.h"

#include <QQmlEngine>

namespace {
ContentView* g_instance = nullptr;
}

ContentView::ContentView(HomeScreenView* homeScreen, QObject* parent)
    : QObject(parent), m_homeScreen(homeScreen)
{
    // The home screen's elements are used here, so they must already exist. Direct connections run
    // in the order they are made.
    connect(this, &ContentView::scenePhaseChanged, m_homeScreen, &HomeScreenView::scenePhaseChanged);
    connect(this, &ContentView::scenePhaseChanged, m_homeScreen->catCalls(), &CatCallsView::setScenePhase);
    connect(this, &ContentView::scenePhaseChanged, m_homeScreen->topRow(), &TopRowView::scenePhaseChanged);
}

ContentView* ContentView::instance()
{
    return g_instance;
}

void ContentView::setInstance(ContentView* view)
{
    g_instance = view;
}

ContentView* ContentView::create(QQmlEngine*, QJSEngine*)
{
    Q_ASSERT_X(g_instance, "ContentView::create", "the root view is made before the window loads");
    QQmlEngine::setObjectOwnership(g_instance, QQmlEngine::CppOwnership);
    return g_instance;
}

ScenePhase ContentView::phaseForWindow(bool focused, QWindow::Visibility visibility)
{
    // Visibility is tested first, so a minimised window is in the background even if reported as
    // focused.
    if (visibility == QWindow::Minimized || visibility == QWindow::Hidden)
        return ScenePhase::background;
    return focused ? ScenePhase::active : ScenePhase::inactive;
}

void ContentView::windowStateChanged(bool focused, int visibility)
{
    setPhase(phaseForWindow(focused, QWindow::Visibility(visibility)));
}

void ContentView::windowClosing()
{
    setPhase(ScenePhase::background);
}

void ContentView::setPhase(ScenePhase phase)
{
    // An unset phase equals no value, so the first report is always sent on.
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit scenePhaseChanged(phase);
}
