/*
 * Loads a small inline QML scene that holds the panel under test, puts it in a real window on a
 * simulated device, and lets a test find items, grab the picture and tap. The constructor does all
 * the loading; if it fails, the window pointer stays null, the lookups return nothing and grab()
 * returns a null image. The waiting functions spin the event loop, and LoopWatch measures how long
 * that loop was held up by timing the gaps between ticks.
 */
#include "PanelWindow.h"

#include "XPromoView.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(WhiskerlyPlugin)

namespace {
void collect(QQuickItem* item, const std::function<bool(const QString&)>& matches, QList<QQuickItem*>& found)
{
    if (matches(item->objectName()))
        found.append(item);
    for (QQuickItem* child : item->childItems())
        collect(child, matches, found);
}
} // namespace

PanelWindow::PanelWindow(XPromoView* panel, QQmlNetworkAccessManagerFactory* network, Device::Idiom idiom, QSize size)
    : m_engine(std::make_unique<QQmlEngine>())
{
    // The device is set before any QML is created, so that bindings see the chosen idiom and size
    // from their first evaluation.
    Device::set(idiom, size);
    Device::setDisplayScale(1.0);
    // One touch device serves every PanelWindow of the process.
    static QPointingDevice* device = QTest::createTouchDevice();
    m_touchScreen = device;
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));  // the app's module with its QML files
    // The engine does not own the factory, so `network` must outlive this object, and it has to be
    // in place before the engine loads anything.
    m_engine->setNetworkAccessManagerFactory(network);
    QQmlComponent component(m_engine.get());
    component.setData("import QtQuick\n"
                      "import Whiskerly\n"
                      "Window {\n"
                      "    required property var panel\n"
                      "    color: \"white\"\n"
                      "    XPromoView { anchors.fill: parent; model: panel }\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/tests/PanelWindow.qml")));
    QObject* object = component.isReady()
                          ? component.createWithInitialProperties({{QStringLiteral("panel"), QVariant::fromValue(panel)}})
                          : nullptr;
    if (!object) {
        qWarning("PanelWindow: %s", qPrintable(component.errorString()));
        return;
    }
    m_window = qobject_cast<QQuickWindow*>(object);
    m_window->resize(size);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("PanelWindow: the window was not exposed");
}

PanelWindow::~PanelWindow()
{
    // The window has no parent to delete it, and its items use the engine, so it goes first.
    delete m_window;
    m_engine.reset();
}

QQuickItem* PanelWindow::item(const QString& objectName) const
{
    const QList<QQuickItem*> found = items(objectName);
    return found.isEmpty() ? nullptr : found.first();
}

QList<QQuickItem*> PanelWindow::items(const QString& objectName) const
{
    QList<QQuickItem*> found;
    if (m_window)
        collect(m_window->contentItem(), [&](const QString& name) { return name == objectName; }, found);
    return found;
}

QList<QQuickItem*> PanelWindow::itemsNamedLike(const QString& prefix) const
{
    QList<QQuickItem*> found;
    if (m_window)
        collect(m_window->contentItem(), [&](const QString& name) { return name.startsWith(prefix); }, found);
    return found;
}

QImage PanelWindow::grab() const
{
    return m_window ? m_window->grabWindow() : QImage();
}

void PanelWindow::tap(QQuickItem* item)
{
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::touchEvent(m_window, m_touchScreen).press(0, at, m_window);
    runFor(30);
    QTest::touchEvent(m_window, m_touchScreen).release(0, at, m_window);
    runFor(30);
}

bool runUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // `done` is asked before the clock is, so a condition that already holds gives true even with
    // a timeout of 0.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct LoopWatch::State {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worstGapNs = 0;
};

LoopWatch::LoopWatch() : m_state(std::make_unique<State>())
{
    State* s = m_state.get();
    s->timer.setTimerType(Qt::PreciseTimer);
    s->timer.setInterval(5);
    // The handler keeps a bare pointer to the State, which stays valid because the timer that
    // fires it is a member of that State.
    QObject::connect(&s->timer, &QTimer::timeout, [s] {
        const qint64 now = s->clock.nsecsElapsed();
        s->worstGapNs = std::max(s->worstGapNs, now - s->last);
        s->last = now;
    });
    s->clock.start();
    s->timer.start();
}

LoopWatch::~LoopWatch() = default;

double LoopWatch::worstLatenessMs() const
{
    // A worst gap of 23,000,000 ns gives 23 - 5 = 18 ms; a gap shorter than the interval gives 0.
    return std::max(0.0, m_state->worstGapNs / 1e6 - 5.0);
}
