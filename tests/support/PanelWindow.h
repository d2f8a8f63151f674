#pragma once

#include "Device.h"

#include <QImage>
#include <QPointingDevice>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <memory>

class QQmlNetworkAccessManagerFactory;
class XPromoView;

// The cross-promotion panel's own QML in a window of its own, drawn offscreen: what the panel shows
// for a panel object that a test made. Its artwork loads through the managers of `network` (the real
// client's, or a FakeNetwork), as in the app.
class PanelWindow {
public:
    PanelWindow(XPromoView* panel, QQmlNetworkAccessManagerFactory* network, Device::Idiom idiom, QSize size);
    ~PanelWindow();

    QQuickWindow* window() const { return m_window; }
    QQuickItem* item(const QString& objectName) const;
    QList<QQuickItem*> items(const QString& objectName) const;  // every item of that name
    QList<QQuickItem*> itemsNamedLike(const QString& prefix) const;
    QImage grab() const;
    // A touch that presses and lifts at the centre of `item`.
    void tap(QQuickItem* item);

private:
    std::unique_ptr<QQmlEngine> m_engine;
    QQuickWindow* m_window = nullptr;
    QPointingDevice* m_touchScreen = nullptr;
};

// Runs the event loop until `done` holds or `timeoutMs` pass; true when it holds. Unlike QTest's
// waits it never sleeps between events, so that timers keep their time.
bool runUntil(const std::function<bool()>& done, int timeoutMs);
// Runs the event loop for `ms`.
void runFor(int ms);

// How late the main loop ran a 5 ms timer at worst, while it watches: how long the loop was blocked.
class LoopWatch {
public:
    LoopWatch();
    ~LoopWatch();
    double worstLatenessMs() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
