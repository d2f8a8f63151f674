/*
 * Brings the desktop process up in a fixed order and takes it down again. The entry point reads
 * the device to run as, then a run object builds the long-lived services, publishes some of them
 * through static setters, starts the analytics session, builds the view tree and loads the QML
 * window. Code elsewhere reaches these services through those shared slots, so each slot has to be
 * filled before the first object that reads it is created. Teardown clears the slots the run's
 * parts had filled before the objects behind them go.
 */
#include "WhiskerlyApp.h"

#include "AlacWriter.h"
#include "AnalyticsClient.h"
#include "AppVersion.h"
#include "AudioManager.h"
#include "BuildInfo.h"
#include "Bundle.h"
#include "ContentView.h"
#include "Device.h"
#include "HomeScreenView.h"
#include "HttpClient.h"
#include "JsonLinesAnalytics.h"
#include "Logging.h"
#include "Localization.h"
#include "MotionManager.h"
#include "NotificationManager.h"
#include "QSettingsUserDefaults.h"
#include "RandomSource.h"
#include "SdlAudioPlayer.h"
#include "SdlAudioRecorder.h"
#include "SdlAudioSession.h"
#include "SoundBoardManager.h"
#include "StoreProductSheet.h"
#include "XPromoView.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(WhiskerlyPlugin)

namespace {
// Where the app found its resources and its recording module, and when its first frame showed: for
// whoever looks into a start (QT_LOGGING_RULES="whiskerly.app.info=true"), nothing otherwise.
void reportStart(QQuickWindow& window)
{
    if (!lcApp().isInfoEnabled())
        return;
    QString missing;
    const auto entries = Bundle::main().contentsOfResourceDirectory(&missing);
    qCInfo(lcApp).noquote() << "bundle:" << Bundle::main().resourcePath()
                            << (entries ? QStringLiteral("(%1 entries)").arg(entries->size()) : missing);
    // The lambda must know its own connection to end it, but connect() returns that only after the
    // lambda exists; the shared holder is filled afterwards. With the window as context, the slot
    // runs on the window's thread even if the render thread emits the signal.
    auto shown = std::make_shared<QMetaObject::Connection>();
    *shown = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [shown] {
        QObject::disconnect(*shown);
        qCInfo(lcApp) << "first frame";
        // After the first frame: the module's load, started at start-up, may still be going on.
        QString error;
        if (AlacWriter::isAvailable(&error))
            qCInfo(lcApp).noquote() << "recording module:" << AlacWriter::modulePath();
        else
            qCInfo(lcApp).noquote() << "recording module:" << error;
    });
}
} // namespace

int WhiskerlyApp::main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    // QSettings and QStandardPaths derive their default locations from these names, so they are
    // set before any store is created.
    QCoreApplication::setApplicationName(QStringLiteral("Whiskerly"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brindlewick"));
    QCoreApplication::setApplicationVersion(appVersionString());
    // The desktop finds the app's entry, and so its name and icon, by this.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(BuildInfo::appId));

    // The device to run as: fixed for the whole run.
    DeviceCommandLine commandLine;
    switch (commandLine.parse(QCoreApplication::arguments())) {
    case DeviceCommandLine::Outcome::help:
        commandLine.showHelp();
    case DeviceCommandLine::Outcome::version:
        commandLine.showVersion();
    case DeviceCommandLine::Outcome::error:
        std::fprintf(stderr, "whiskerly: %s\n\n%s", qPrintable(commandLine.errorText()), qPrintable(commandLine.helpText()));
        return 2;
    case DeviceCommandLine::Outcome::run:
        break;
    }
    // Declared after app, so it is destroyed first, while the QGuiApplication its window needs
    // still exists.
    WhiskerlyRun run(commandLine.options());
    if (!run.window())
        return 1;
    reportStart(*run.window());
    return app.exec();
}

// Member order is a lifetime rule: destruction runs upwards from engine, so the QML objects go
// before the owner, the HTTP client and the audio factories they may still use.
struct WhiskerlyRun::Parts {
    explicit Parts(const DeviceOptions& device)
    {
        // The body runs once all members are built, so the addresses published below belong to
        // finished objects. Without a primary screen the display scale is left as it was.
        Device::set(device.idiom, device.bounds);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            Device::setDisplayScale(displayScaleToFit(device.bounds, screen->availableSize()));
        Localization::load();
        UserDefaults::setStandard(&defaults);
        AnalyticsClient::setShared(&analytics);
    }
    ~Parts()
    {
        // A destructor's body runs before its members are destroyed, so these slots are emptied
        // while http, analytics and defaults are still alive, and no dangling pointer stays in
        // them.
        CrossPromoPlatform::setShared({});
        AnalyticsClient::setShared(nullptr);
        UserDefaults::setStandard(nullptr);
    }

    QSettingsUserDefaults defaults;
    JsonLinesAnalytics analytics;
    // The desktop's audio: one output device kept open for the run, the default microphone.
    SdlAudioSession session;
    SdlAudioPlayerFactory players;
    SdlAudioRecorderFactory recorders;
    SensorMotionManager motion;
    QtHttpClient http;  // outlives the engine, whose images load through its managers
    QObject owner;
    QQmlApplicationEngine engine;
};

WhiskerlyRun::WhiskerlyRun(const DeviceOptions& device) : m_parts(std::make_unique<Parts>(device))
{
    // Its constructor starts the session on the shared analytics client, which Parts has just set.
    WhiskerlyApp app;
    AudioManager::Platform audio;
    audio.bundle = &Bundle::main();
    audio.session = &m_parts->session;
    audio.recorders = &m_parts->recorders;
    audio.players = &m_parts->players;
    audio.random = &RandomSource::system();
    audio.mainQueue = &MainQueue::main();
    audio.clock = &Clock::current();
    audio.documentsDirectory = &AudioManager::documentsDirectoryOfApp;
    // Must precede rootView(), which makes the first call to AudioManager::shared() here.
    AudioManager::setSharedPlatform(audio);

    // The network of the cross-promotion panel (its artwork loads on the same settings, below); the
    // store page opens in the browser.
    CrossPromoPlatform crossPromo;
    crossPromo.http = &m_parts->http;
    crossPromo.storeSheet = &StoreProductSheet::shared();
    crossPromo.random = &RandomSource::system();
    CrossPromoPlatform::setShared(crossPromo);

    // The root view and the network factory are both in place before load(), which creates the QML
    // objects and may start requests at once.
    ContentView::setInstance(app.rootView(&m_parts->motion, &m_parts->owner));
    m_parts->engine.setNetworkAccessManagerFactory(&m_parts->http);
    m_parts->engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Whiskerly/Main.qml")));
    AlacWriter::preload();
}

// Defined here because unique_ptr needs the complete Parts to delete it, and the header only
// declares that type.
WhiskerlyRun::~WhiskerlyRun() = default;

QQuickWindow* WhiskerlyRun::window() const
{
    // A failed load leaves no root objects; a root that is not a window also gives null, through
    // the cast. main() turns either into exit code 1.
    const auto roots = m_parts->engine.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

WhiskerlyApp::WhiskerlyApp()
{
    AnalyticsClient::shared().startSession(QString::fromLatin1(BuildInfo::analyticsKey), sessionOptions());
}

QVariantMap WhiskerlyApp::sessionOptions()
{
    return {
        {QStringLiteral("appVersion"), appVersionString()},
        {QStringLiteral("crashReporting"), true},
        {QStringLiteral("logLevel"), 1},
    };
}

ContentView* WhiskerlyApp::rootView(MotionManager* motion, QObject* owner)
{
    NotificationManager::shared();
    AudioManager* engine = AudioManager::shared();
    SoundBoardManager::shared();
    // Only the first call uses motion and owner; later calls ignore their arguments.
    if (!m_rootView) {
        auto* home = new HomeScreenView(engine, motion, owner);
        m_rootView = new ContentView(home, owner);
    }
    return m_rootView;
}
