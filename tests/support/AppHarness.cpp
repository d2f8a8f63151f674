/*
 * Builds the app's QML window on top of fakes and gives tests ways to find items, let work run and
 * take pictures. Both constructors prepare the settings and an audio engine, then share open(),
 * which publishes the process-wide instances before loading the QML. The destructor withdraws
 * those instances again, so harnesses should not overlap in one process.
 */
#include "AppHarness.h"

#include "ArtworkImageProvider.h"
#include "QuickItems.h"
#include "XPromoView.h"

#include <QDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// A statically linked QML plugin has to be imported by name, or the linker may drop it and the
// module would not be found.
Q_IMPORT_QML_PLUGIN(WhiskerlyPlugin)

AppHarness::AppHarness(Device::Idiom idiom, QSizeF bounds, bool eulaAccepted, HttpClient* http)
{
    if (eulaAccepted)
        defaults.set(eulaKey, true);
    engine = fx.makeEngine();
    open(idiom, bounds, http ? http : &fakeHttp);
}

AppHarness::AppHarness(Device::Idiom idiom, QSizeF bounds, const AudioManager::Platform& realAudio)
{
    // The fx member has already installed virtual time by now, so it is undone before the engine
    // is created.
    Clock::setCurrent(nullptr);
    MainQueue::setMain(nullptr);
    defaults.set(eulaKey, true);
    engine = std::make_unique<AudioManager>(realAudio);
    open(idiom, bounds, &fakeHttp);
}

void AppHarness::open(Device::Idiom idiom, QSizeF bounds, HttpClient* http)
{
    CrossPromoPlatform::setShared({http, &storeSheet, &crossPromoRandom});
    Device::set(idiom, bounds);
    Device::setDisplayScale(1.0);
    AudioManager::setSharedForTesting(engine.get());
    home = new HomeScreenView(engine.get(), &motion, &m_owner);
    root = new ContentView(home, &m_owner);
    ContentView::setInstance(root);
    // Static because each createTouchDevice() call registers another device; later harnesses reuse
    // the first one.
    static QPointingDevice* device = QTest::createTouchDevice();
    touchScreen = device;

    m_qml = std::make_unique<QQmlApplicationEngine>();
    // Must precede load(), as the QML may ask for images while it is being created.
    ArtworkImageProvider::install(*m_qml, http);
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
    // The QML goes first, while the views and the engine it uses still exist. Members then die in
    // reverse order: m_owner with the views, next the engine, and the fakes after it.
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
    // A missing item gives (0, 0), which looks like a real point, so check item() first where that
    // matters.
    if (!found)
        return {};
    return found->mapToScene(QPointF(found->width() / 2, found->height() / 2)).toPoint();
}

void AppHarness::settle()
{
    // Events can queue tasks and tasks can post events, so one pass is not enough; a chain longer
    // than three rounds stays pending.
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
    QDir().mkpath(QStringLiteral(WHISKERLY_TEST_OUTPUT_DIR));
    // Without a window grab() returns a null image, and saving that returns false.
    return grab().save(QStringLiteral(WHISKERLY_TEST_OUTPUT_DIR "/") + name + QStringLiteral(".png"));
}
