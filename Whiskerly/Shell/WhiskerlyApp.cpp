#include "WhiskerlyApp.h"

#include "AnalyticsClient.h"
#include "AppVersion.h"
#include "ArtworkImageProvider.h"
#include "AudioManager.h"
#include "BuildInfo.h"
#include "Bundle.h"
#include "ContentView.h"
#include "Device.h"
#include "HomeScreenView.h"
#include "HttpClient.h"
#include "JsonLinesAnalytics.h"
#include "Localization.h"
#include "MotionManager.h"
#include "NotificationManager.h"
#include "QSettingsUserDefaults.h"
#include "RandomSource.h"
#include "SdlAudioPlayer.h"
#include "SdlAudioRecorder.h"
#include "SdlAudioSession.h"
#include "StoreProductSheet.h"
#include "SoundBoardManager.h"
#include "XPromoView.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(WhiskerlyPlugin)

int WhiskerlyApp::main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Whiskerly"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brindlewick"));
    QCoreApplication::setApplicationVersion(appVersionString());

    // The device to run as: fixed for the whole run.
    QString error;
    const auto device = parseDeviceOptions(QCoreApplication::arguments(), &error);
    if (!device) {
        std::fprintf(stderr, "whiskerly: %s\n", qPrintable(error));
        return 2;
    }
    Device::set(device->idiom, device->bounds);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        Device::setDisplayScale(displayScaleToFit(device->bounds, screen->availableSize()));

    Localization::load();
    QSettingsUserDefaults defaults;
    UserDefaults::setStandard(&defaults);
    JsonLinesAnalytics analytics;
    AnalyticsClient::setShared(&analytics);

    WhiskerlyApp whiskerly;

    // The desktop's audio: one output device kept open for the run, the default microphone.
    SdlAudioSession session;
    SdlAudioPlayerFactory players;
    SdlAudioRecorderFactory recorders;
    AudioManager::Platform audio;
    audio.bundle = &Bundle::main();
    audio.session = &session;
    audio.recorders = &recorders;
    audio.players = &players;
    audio.random = &RandomSource::system();
    audio.mainQueue = &MainQueue::main();
    audio.clock = &Clock::current();
    audio.documentsDirectory = &AudioManager::documentsDirectoryOfApp;
    AudioManager::setSharedPlatform(audio);
    SensorMotionManager motion;

    // The network of the cross-promotion panel, its artwork included; the store page opens in the browser.
    QtHttpClient http;
    CrossPromoPlatform crossPromo;
    crossPromo.http = &http;
    crossPromo.storeSheet = &StoreProductSheet::shared();
    crossPromo.random = &RandomSource::system();
    CrossPromoPlatform::setShared(crossPromo);

    ContentView::setInstance(whiskerly.rootView(&motion, &app));
    QQmlApplicationEngine engine;
    ArtworkImageProvider::install(engine, &http);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Whiskerly/Main.qml")));
    const int status = app.exec();
    AnalyticsClient::setShared(nullptr);
    UserDefaults::setStandard(nullptr);
    return status;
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
    if (!m_rootView) {
        auto* home = new HomeScreenView(engine, motion, owner);
        m_rootView = new ContentView(home, owner);
    }
    return m_rootView;
}
