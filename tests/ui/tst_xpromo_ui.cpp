/*
 * Touches the promotion panel and the notice through a real window and checks what appears, what
 * gets stored and which store sheets open. A test builds its own AppHarness, taps items found by
 * object name and reads the results from the harness's fakes. Tests that need artwork and prices
 * also start a TestHttpsServer and pass its client to the harness, then poll with waitUntil until
 * the data and pictures have arrived. Positions are looked up after that wait, because loading
 * content shifts the layout.
 */
#include "AppHarness.h"
#include "Pictures.h"
#include "TestHttpsServer.h"
#include "TestOutput.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QtTest>

namespace {
void tap(AppHarness& app, QPoint at)
{
    // QTest sends the touch when the temporary sequence is destroyed at the end of the statement.
    // Settling in between lets the app handle the press before the release arrives.
    QTest::touchEvent(app.window(), app.touchScreen).press(0, at, app.window());
    app.settle();
    QTest::touchEvent(app.window(), app.touchScreen).release(0, at, app.window());
    app.settle();
}

// Lets the window, the network and the virtual main queue run until `done` holds, at most 15 s.
template <typename Predicate>
bool waitUntil(AppHarness& app, Predicate done)
{
    QElapsedTimer clock;
    clock.start();
    // The predicate is asked before the clock, so a condition that already holds passes without
    // waiting.
    while (!done()) {
        if (clock.elapsed() > 15000)
            return false;
        app.settle();
        // Settling alone is not enough for sockets, which need real time to pass in the event
        // loop.
        QTest::qWait(20);
    }
    return true;
}

// Walks the visual tree through childItems, since items made by views and repeaters need not be
// QObject children of what displays them. The root itself can match, a null root gives an empty
// list, and hidden items are included.
QList<QQuickItem*> visualItems(QQuickItem* root, const QString& objectName)
{
    QList<QQuickItem*> found;
    if (!root)
        return found;
    if (root->objectName() == objectName)
        found.append(root);
    for (QQuickItem* child : root->childItems())
        found += visualItems(child, objectName);
    return found;
}

// Expects the artwork of `rows` rows plus the banner's, so 6 rows need at least 7 images. Without
// that count an empty panel would pass at once, before its rows exist.
bool allArtworkSettled(AppHarness& app, int rows)
{
    QList<QQuickItem*> images = visualItems(app.window()->contentItem(), QStringLiteral("xPromoRowArtwork"));
    images += visualItems(app.window()->contentItem(), QStringLiteral("xPromoBannerArtwork"));
    if (images.size() < rows + 1)
        return false;
    for (QQuickItem* image : images) {
        // These are the numbers of QML's Image.status. An error counts as settled because one
        // picture is missing on the server; Null (0) and Loading (2) keep the wait going.
        const int status = image->property("status").toInt();
        if (status != 1 && status != 3)  // Ready, Error
            return false;
    }
    return true;
}
} // namespace

class XPromoUiTest : public QObject {
    Q_OBJECT

private slots:
    void theButtonOpensThePanelAndDoneClosesIt()
    {
        AppHarness app(Device::Idiom::Phone, QSize(375, 812));
        QVERIFY(app.window());
        QVERIFY(!app.item(QStringLiteral("xPromoPanel")));
        tap(app, app.centre(QStringLiteral("xPromoButton")));
        QVERIFY(app.home->topRow()->xPromoIsShowing());
        QVERIFY(app.item(QStringLiteral("xPromoPanel")));
        // Opening the panel by hand leaves this key unset, while opening it at activation stores
        // true.
        QVERIFY(!app.defaults.values.contains(xpromoKey));
        app.settle();
        // The panel asked the store as it came on screen (the harness's fake answers nothing).
        QVERIFY(!app.fakeHttp.requested.isEmpty());
        tap(app, app.centre(QStringLiteral("xPromoDone")));
        QVERIFY(!app.home->topRow()->xPromoIsShowing());
        // The flag drops at once, but the item may leave the tree later, so its absence is polled.
        QTRY_VERIFY(!app.item(QStringLiteral("xPromoPanel")));
    }

    void theNoticeButtonShowsTheNotice()
    {
        AppHarness app(Device::Idiom::Phone, QSize(375, 812));
        tap(app, app.centre(QStringLiteral("noticeButton")));
        QVERIFY(app.home->noticeIsShowing());
        QTRY_VERIFY(app.item(QStringLiteral("noticePanel")));
    }

    void aStoredLaunchCountOpensThePanelAtActivation()
    {
        AppHarness app(Device::Idiom::Phone, QSize(375, 812));
        // The count must be stored before the activation that reads it. Going inactive first makes
        // the second call a real change to active.
        app.defaults.set(launchCountKey, qint64(2));
        app.root->windowStateChanged(false, int(QWindow::Windowed));
        app.root->windowStateChanged(true, int(QWindow::Windowed));
        app.settle();
        QVERIFY(app.item(QStringLiteral("xPromoPanel")));
        QCOMPARE(app.defaults.values.value(xpromoKey), QVariant(true));
    }

    // The panel's buttons act on a release inside, however long the press.
    void aLongPressActsOnRelease_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("Done") << QStringLiteral("xPromoDone");
        QTest::newRow("the banner") << QStringLiteral("xPromoBanner");
        QTest::newRow("a row") << QStringLiteral("xPromoRow_1234567893");
    }
    void aLongPressActsOnRelease()
    {
        QFETCH(QString, target);
        // Locals die in reverse order, so the harness goes before the client it points to, and the
        // client before its server.
        TestHttpsServer server;
        if (!server.isRunning())
            QFAIL(qPrintable(server.whyNot()));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        const auto http = server.client();
        AppHarness app(Device::Idiom::Phone, QSize(375, 812), true, http.get(), http.get());
        tap(app, app.centre(QStringLiteral("xPromoButton")));
        XPromoView* panel = app.home->topRow()->xPromo();
        QVERIFY(panel);
        // Everything in place: the banner's artwork moves the rows beneath it.
        QVERIFY(waitUntil(app, [&] { return panel->bannerData().has_value() && allArtworkSettled(app, 6); }));
        const QPoint at = app.centre(target);
        QTest::touchEvent(app.window(), app.touchScreen).press(0, at, app.window());
        // The app keeps running during the hold, so a press-and-hold timer would have time to
        // fire; Qt's default interval is 800 ms.
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < 1500) {  // the events' own timestamps are real time
            app.settle();
            QTest::qWait(20);
        }
        QTest::touchEvent(app.window(), app.touchScreen).release(0, at, app.window());
        app.settle();
        if (target == QLatin1String("xPromoDone"))
            QVERIFY(!app.home->topRow()->xPromoIsShowing());
        else if (target == QLatin1String("xPromoBanner"))
            QCOMPARE(app.storeSheet.shown.size(), 1);
        else
            QCOMPARE(app.storeSheet.shown, QList<qint64>{1234567893});
    }

    void screenshotsFromTheFixtures_data()
    {
        QTest::addColumn<int>("idiom");
        QTest::addColumn<QSize>("size");
        // The idiom travels as an int to match its column and is cast back when the harness is
        // built.
        QTest::newRow("phone 375x812") << int(Device::Idiom::Phone) << QSize(375, 812);
        QTest::newRow("pad 834x1194") << int(Device::Idiom::Pad) << QSize(834, 1194);
    }
    void screenshotsFromTheFixtures()
    {
        QFETCH(int, idiom);
        QFETCH(QSize, size);
        TestHttpsServer server;
        if (!server.isRunning())
            QFAIL(qPrintable(server.whyNot()));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        const auto http = server.client();
        AppHarness app(Device::Idiom(idiom), size, true, http.get(), http.get());
        tap(app, app.centre(QStringLiteral("xPromoButton")));
        XPromoView* panel = app.home->topRow()->xPromo();
        QVERIFY(panel);
        QVERIFY(waitUntil(app, [&] { return panel->bannerData().has_value(); }));
        const int rows = 6;  // in one list, or in the paid and free columns
        QVERIFY(waitUntil(app, [&] { return allArtworkSettled(app, rows); }));
        // Turns the row's name into a file name: "phone 375x812" is saved as xpromo_phone_375x812.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QImage shot = app.grab();
        QVERIFY(saveTestImage(shot, QStringLiteral("xpromo_%1").arg(tag)));

        // The bar in its colour, the banner's texts, one row per app, and the stand-in for the
        // artwork that is missing on the server.
        QCOMPARE(shot.pixelColor(4, 4), Pictures::colorAsset(QStringLiteral("xpromo_header")));
        QCOMPARE(app.item(QStringLiteral("xPromoBannerTitle"))->property("text").toString(), QStringLiteral("Purr Diary"));
        QCOMPARE(app.item(QStringLiteral("xPromoBannerPrice"))->property("text").toString(), QStringLiteral("$2.99"));
        // The wait also accepts a failed picture, so the banner's artwork is checked here for
        // Ready.
        QVERIFY(app.item(QStringLiteral("xPromoBannerArtwork"))->property("status").toInt() == 1);
        for (qint64 id = 1234567891; id <= 1234567896; ++id)
            QVERIFY(app.item(QStringLiteral("xPromoRow_%1").arg(id)));
        const QList<QQuickItem*> photos = visualItems(app.item(QStringLiteral("xPromoRow_1234567895")),
                                                      QStringLiteral("xPromoRowPhoto"));
        QCOMPARE(photos.size(), 1);
        // visualItems finds hidden items too, hence the separate check that the photo is visible.
        QVERIFY(photos.first()->isVisible());
        if (idiom == int(Device::Idiom::Pad)) {
            const QQuickItem* header = app.item(QStringLiteral("xPromoCategoryHeader"));
            QVERIFY(header);
            QCOMPARE(header->height(), 45.0);
            QCOMPARE(header->width(), 834.0);
            // Samples the header 4 below its top and 40 left of its middle, at x = 834 / 2 - 40 =
            // 377, mapped to the window's coordinates to match the screenshot.
            const QPointF inHeader = header->mapToScene(QPointF(header->width() / 2 - 40, 4));
            QCOMPARE(shot.pixelColor(inHeader.toPoint()), Pictures::colorAsset(QStringLiteral("xpromo_categories")));
            QVERIFY(app.item(QStringLiteral("xPromoPaidColumn")));
            QVERIFY(app.item(QStringLiteral("xPromoFreeColumn")));
        } else {
            QVERIFY(!app.item(QStringLiteral("xPromoCategoryHeader")));
            QVERIFY(app.item(QStringLiteral("xPromoAllApps")));
        }

        // A row opens the store sheet for its app.
        tap(app, app.centre(QStringLiteral("xPromoRow_1234567893")));
        app.settle();
        QCOMPARE(app.storeSheet.shown, QList<qint64>{1234567893});
    }
};

// Creates a GUI application, which the window needs.
QTEST_MAIN(XPromoUiTest)
#include "tst_xpromo_ui.moc"
