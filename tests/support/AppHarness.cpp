/*
 * Builds the real QML window around an audio engine, drives it with touches and tears it down
 * again. Both constructors prepare the engine and settings, then share open(), which publishes the
 * process-wide objects before loading the QML. Finger calls go through sendTouch(), and m_fingers
 * remembers where each finger rests between events. Input, grabs and time steps finish by way of
 * settle(), so a test sees their effects on return. If the QML yields no window, m_window stays
 * null and the lookups return empty results.
 */
#include "AppHarness.h"

#include "QuickItems.h"
#include "TestOutput.h"
#include "VirtualAnimations.h"
#include "XPromoView.h"

#include <QtGui/qtestsupport_gui.h>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <algorithm>

// A statically linked QML plugin needs this reference, at global scope, to be linked in and
// registered.
Q_IMPORT_QML_PLUGIN(WhiskerlyPlugin)

AppHarness::AppHarness(Device::Idiom idiom, QSizeF bounds, bool eulaAccepted, HttpClient* http,
                       QQmlNetworkAccessManagerFactory* network)
{
    if (eulaAccepted)
        defaults.set(eulaKey, true);
    engine = fx.makeEngine();
    open(idiom, bounds, http ? http : &fakeHttp, network ? network : &fakeNetwork);
}

AppHarness::AppHarness(Device::Idiom idiom, QSizeF bounds, const AudioManager::Platform& realAudio)
{
    // The fakes in fx are already constructed, so the clock and queue are switched before the
    // engine and views exist. advance() still moves only fx.time, so tests on real audio have to
    // wait in real time.
    Clock::setCurrent(nullptr);
    MainQueue::setMain(nullptr);
    defaults.set(eulaKey, true);
    engine = std::make_unique<AudioManager>(realAudio);
    open(idiom, bounds, &fakeHttp, &fakeNetwork);
}

void AppHarness::open(Device::Idiom idiom, QSizeF bounds, HttpClient* http, QQmlNetworkAccessManagerFactory* network)
{
    CrossPromoPlatform::setShared({http, &storeSheet, &crossPromoRandom});
    Device::set(idiom, bounds);
    Device::setDisplayScale(1.0);
    AudioManager::setSharedForTesting(engine.get());
    selection = std::make_unique<SoundBoardManager>();
    // The views hold the engine and the selection. m_owner is declared after both, so it is
    // destroyed before them.
    home = new HomeScreenView(engine.get(), &motion, *selection, &m_owner);
    root = new ContentView(home, &m_owner);
    ContentView::setInstance(root);
    // Static because each call registers another touch device with Qt; all harnesses in a process
    // share one.
    static QPointingDevice* device = QTest::createTouchDevice();
    touchScreen = device;

    m_qml = std::make_unique<QQmlApplicationEngine>();
    // Must precede load(), or the engine could create its network manager without this factory.
    m_qml->setNetworkAccessManagerFactory(network);
    m_qml->load(QUrl(QStringLiteral("qrc:/qt/qml/Whiskerly/Main.qml")));
    if (!m_qml->rootObjects().isEmpty())
        m_window = qobject_cast<QQuickWindow*>(m_qml->rootObjects().first());
    if (m_window) {
        m_window->requestActivate();
        if (!QTest::qWaitForWindowExposed(m_window))
            qWarning("the window was not exposed");
    }
    settle();
}

AppHarness::~AppHarness()
{
    // The animations and the window go first, while the shared objects they may use are still set.
    m_animations.reset();
    m_qml.reset();
    ContentView::setInstance(nullptr);
    CrossPromoPlatform::setShared({});
    AudioManager::setSharedForTesting(nullptr);
}

QQuickItem* AppHarness::item(const QString& objectName) const
{
    return m_window ? findItem(m_window->contentItem(), objectName) : nullptr;
}

QPoint AppHarness::centre(const QString& objectName) const
{
    const QQuickItem* found = item(objectName);
    // A missing item gives (0, 0), the window's corner, so check item() where that matters.
    if (!found)
        return {};
    return found->mapToScene(QPointF(found->width() / 2, found->height() / 2)).toPoint();
}

void AppHarness::settle()
{
    // Events can queue work and that work can post events, hence several rounds; a chain longer
    // than three stays pending.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        fx.time.runPending();
    }
}

QImage AppHarness::grab()
{
    settle();
    return m_window ? m_window->grabWindow() : QImage();
}

bool AppHarness::saveScreenshot(const QString& name)
{
    return saveTestImage(grab(), name);
}

QPoint AppHarness::cellCentre(int row, int column) const
{
    return centre(QStringLiteral("cell_%1_%2").arg(row).arg(column));
}

QQuickItem* AppHarness::topmost(QPointF at) const
{
    return m_window ? topmostDrawnItem(m_window, at) : nullptr;
}

void AppHarness::nextRecordingIsLoud()
{
    auto recorder = std::make_shared<FakeRecorder>();
    recorder->peaks = {-12.0f};
    fx.recorders.next = recorder;
}

void AppHarness::animateInVirtualTime()
{
    if (!m_animations)
        m_animations = std::make_unique<VirtualAnimations>(fx.time);
}

void AppHarness::advance(double seconds)
{
    constexpr double step = 0.01;
    const double end = fx.time.now() + seconds;
    while (fx.time.now() < end) {
        // The last step is cut to land on the end: 0.025 s runs as 0.01, 0.01 and 0.005.
        fx.time.advance(std::min(step, end - fx.time.now()));
        if (m_animations)
            m_animations->advance();
        settle();
    }
}

void AppHarness::sendTouch(int id, QEventPoint::State state, QPoint at)
{
    if (!m_window)
        return;
    QList<QEventPoint> points;
    // The acting finger is skipped here because it is appended below with its new state. With 0
    // and 1 down, moving 1 sends 0 as Stationary and 1 as Updated.
    for (auto it = m_fingers.cbegin(); it != m_fingers.cend(); ++it) {
        if (it.key() != id)
            points.append(QEventPoint(it.key(), QEventPoint::State::Stationary, it.value(),
                                      m_window->mapToGlobal(QPointF(it.value()))));
    }
    points.append(QEventPoint(id, state, at, m_window->mapToGlobal(QPointF(at))));
    qt_handleTouchEventv2(m_window, touchScreen, points);
    settle();
    // Qt Quick holds back touch moves until the next frame, so one is drawn before the move's
    // effects are settled.
    if (state == QEventPoint::State::Updated) {
        if (!drawFrame(m_window))
            qWarning("no frame after a move");
        settle();
    }
}

void AppHarness::fingerDown(int id, QPoint at)
{
    sendTouch(id, QEventPoint::State::Pressed, at);
    m_fingers.insert(id, at);
}

void AppHarness::fingerMove(int id, QPoint to)
{
    m_fingers.insert(id, to);
    sendTouch(id, QEventPoint::State::Updated, to);
}

void AppHarness::fingerUp(int id)
{
    const QPoint at = m_fingers.value(id);
    sendTouch(id, QEventPoint::State::Released, at);
    m_fingers.remove(id);
}

void AppHarness::cancelTouches()
{
    if (!m_window)
        return;
    // The cancel event leaves m_fingers untouched; the loop below empties it, lowest id first.
    QTouchEvent cancel(QEvent::TouchCancel, touchScreen);
    QCoreApplication::sendEvent(m_window, &cancel);
    settle();
    // The fingers then leave the glass; their lifts reach no control any more.
    while (!m_fingers.isEmpty())
        fingerUp(m_fingers.firstKey());
}
