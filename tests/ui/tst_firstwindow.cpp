/*
 * Loads the app's Main.qml in a real window, grabs what it draws, and checks the size and that the
 * middle is not black; the picture is also saved.
 */
#include <QtTest>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked in statically, and without this reference the linker may drop its
// plugin.
Q_IMPORT_QML_PLUGIN(WhiskerlyPlugin)

class FirstWindowTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheHomeBackground()
    {
        QQmlApplicationEngine engine;
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Whiskerly/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT(!(shot = window->grabWindow()).isNull(), 5000);
        // The grab is in device pixels: 750x1624 at ratio 2 is 375x812.
        QCOMPARE(shot.size() / shot.devicePixelRatio(), QSize(375, 812));
        QDir().mkpath(QStringLiteral(WHISKERLY_TEST_OUTPUT_DIR));
        QVERIFY(shot.save(QStringLiteral(WHISKERLY_TEST_OUTPUT_DIR "/first_window.png")));
        // The background is drawn: the centre is not the window's black.
        QVERIFY(shot.pixelColor(shot.width() / 2, shot.height() / 2) != QColor(Qt::black));
    }
};

QTEST_MAIN(FirstWindowTest)
#include "tst_firstwindow.moc"
