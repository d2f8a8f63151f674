#include "Device.h"
#include "JsonLinesAnalytics.h"
#include "Localization.h"
#include "QSettingsUserDefaults.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(WhiskerlyPlugin)

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Whiskerly"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brindlewick"));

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

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Whiskerly/Main.qml")));
    const int status = app.exec();
    AnalyticsClient::setShared(nullptr);
    UserDefaults::setStandard(nullptr);
    return status;
}
