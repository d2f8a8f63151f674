/*
 * Runs the cross-promotion view over a real HttpClient against a local HTTPS server, and checks
 * both what the view holds and which requests the server logged. A test takes a client from the
 * server, hands it to a Panel or directly to the static track(), then spins the event loop until a
 * result or a console line appears. The server is shared by the tests, so its log is read relative
 * to the latest mark().
 */
#include "BuildInfo.h"
#include "FakeAudio.h"
#include "FakeNetwork.h"
#include "Fakes.h"
#include "TestHttpsServer.h"
#include "XPromoView.h"

#include <QtTest>

namespace {
// Log entries read as method, path with query, status. The country=US part depends on the locale
// that init() sets.
const QString searchLine = QStringLiteral("GET /store/search?term=brindlewick&entity=software&country=US 200");
const QString publisher = QStringLiteral("https://") + QString::fromLatin1(BuildInfo::publisherWebHost);

// A panel on the real network stack against the local server; the main queue is the real one.
struct Panel {
    // The view receives pointers to sheet and random and is built from showing, so those members
    // must stay declared above it: they are then constructed first and destroyed last.
    explicit Panel(HttpClient* http) : view(Binding<bool>::constant(showing), CrossPromoPlatform{http, &sheet, &random}) {}
    RecordingStoreSheet sheet;
    ScriptedRandom random;
    bool showing = true;
    XPromoView view;
};
} // namespace

class XPromoNetworkTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row; a QFAIL here skips the test
    // body. Marking here keeps requests of earlier tests out of the comparisons.
    void init()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        if (!server.isRunning())
            QFAIL(qPrintable(server.whyNot()));
        server.mark();
    }

    void aGoodLoadFillsTheListsAndTheBanner()
    {
        ConsoleCapture console;
        const auto http = server.client();
        Panel p(http.get());
        p.view.loadTask();
        // The banner serves as the signal that loading is over, since the lists and all three
        // requests are compared right after it without further waiting.
        QTRY_VERIFY_WITH_TIMEOUT(p.view.bannerData().has_value(), 15000);
        QCOMPARE(ids(p.view.appDetails()),
                 (QList<qint64>{1234567891, 1234567892, 1234567893, 1234567894, 1234567895, 1234567896}));
        QCOMPARE(ids(p.view.freeApps()), (QList<qint64>{1234567891, 1234567893, 1234567895}));
        QCOMPARE(ids(p.view.paidApps()), (QList<qint64>{1234567892, 1234567894, 1234567896}));
        const QString base = publisher + QStringLiteral("/xpromo/purrfect/");
        QCOMPARE(*p.view.bannerData(), (bannerInfo{1234567892, "Purr Diary", "Every nap, every purr, in one place",
                                                   "$2.99", base + "icon.png", base + "pixel.gif"}));
        // Order matters in this comparison: the store search comes first, then the folder list,
        // then the titles of the chosen folder.
        QCOMPARE(server.requestsSinceMark(),
                 (QStringList{searchLine, "GET /publisher/xpromo/folders.txt 200",
                              "GET /publisher/xpromo/purrfect/titles.txt 200"}));
        QVERIFY(console.lines.isEmpty());
    }

    // Qt Test runs the test of the same name once per row, and QFETCH finds the columns by these
    // exact names.
    void aFailingGetPrintsAndLeavesThePanelEmpty_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("storePrefix");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("requests");
        // No request is expected here because the TLS handshake fails before any HTTP is sent. The
        // redirect row expects one entry, the 302 itself, since its target is not fetched.
        QTest::newRow("certificate not trusted") << false << "store" << "SSL handshake failed" << QStringList();
        QTest::newRow("redirect from HTTPS to HTTP") << true << "downgrade" << "Insecure redirect"
                                                     << QStringList{"GET /downgrade/search?term=brindlewick&entity=software&country=US 302"};
    }
    void aFailingGetPrintsAndLeavesThePanelEmpty()
    {
        QFETCH(bool, trusted);
        QFETCH(QString, storePrefix);
        QFETCH(QString, error);
        QFETCH(QStringList, requests);
        ConsoleCapture console;
        const auto http = server.client(trusted, storePrefix);
        Panel p(http.get());
        p.view.loadTask();
        QTRY_COMPARE_WITH_TIMEOUT(console.lines.size(), 1, 15000);
        QVERIFY2(console.lines.first().contains(error, Qt::CaseInsensitive), qPrintable(console.lines.first()));
        QTest::qWait(200);  // nothing else follows
        QCOMPARE(console.lines.size(), 1);
        QVERIFY(p.view.appDetails().isEmpty());
        QCOMPARE(p.view.bannerData(), std::nullopt);
        QCOMPARE(server.requestsSinceMark(), requests);  // the publisher's host is never asked
    }

    void aTapOnTheBannerSendsTheTrackingRequest()
    {
        ConsoleCapture console;
        const auto http = server.client();
        Panel p(http.get());
        p.view.loadTask();
        QTRY_VERIFY_WITH_TIMEOUT(p.view.bannerData().has_value(), 15000);
        // Drops the three loading requests from the comparison, so that only the pixel request
        // remains.
        server.mark();
        p.view.bannerTapped();
        QCOMPARE(p.view.itunesId(), 1234567892);
        QVERIFY(p.view.appStoreIsShowing());
        QTRY_COMPARE_WITH_TIMEOUT(console.lines, QStringList{"track: received 43 bytes"}, 15000);
        QCOMPARE(server.requestsSinceMark(), QStringList{"GET /publisher/xpromo/purrfect/pixel.gif 200"});
        QTRY_COMPARE(p.sheet.shown, QList<qint64>{1234567892});
    }

    void anErrorStatusStillCountsItsBody()
    {
        ConsoleCapture console;
        const auto http = server.client();
        // track() needs no Panel. A 404 reply with a body is reported like a success, so only the
        // start of the line is compared, not the byte count.
        XPromoView::track(*http, publisher + QStringLiteral("/xpromo/nowhere/pixel.html"));
        QTRY_COMPARE_WITH_TIMEOUT(console.lines.size(), 1, 15000);
        QVERIFY2(console.lines.first().startsWith(QStringLiteral("track: received ")), qPrintable(console.lines.first()));
        QCOMPARE(server.requestsSinceMark(), QStringList{"GET /publisher/xpromo/nowhere/pixel.html 404"});
    }

private:
    TestHttpsServer server;
};

// Runs under a QCoreApplication, which supplies the event loop for the network without needing a
// display.
QTEST_GUILESS_MAIN(XPromoNetworkTest)
#include "tst_xpromo_network.moc"
