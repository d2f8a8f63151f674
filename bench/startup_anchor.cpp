// The anchor of bench_startup: a minimal Qt Quick window showing one picture fitted to its height, as
// the home screen shows its backdrop. Arguments: the picture file, the window's width and height.
// Prints when the first frame is shown (FirstFrame.h) and quits.
#include "FirstFrame.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QUrl>

#include <cstdlib>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PICTURE WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    QQmlApplicationEngine engine;
    engine.setInitialProperties({
        {QStringLiteral("picture"), QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]))},
        {QStringLiteral("width"), QString::fromLatin1(argv[2]).toInt()},
        {QStringLiteral("height"), QString::fromLatin1(argv[3]).toInt()},
    });
    engine.loadData(R"(
import QtQuick
Window {
    required property url picture
    visible: true
    color: "black"
    Image {
        anchors.centerIn: parent
        height: parent.height
        fillMode: Image.PreserveAspectFit
        source: picture
        sourceSize.height: height
        smooth: true
    }
}
)");
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return 1;
    bench::reportFirstFrame(window, [] { std::_Exit(0); });
    QTimer::singleShot(10000, &app, [] { std::_Exit(1); });  // never shown
    return app.exec();
}
