#include "AppListModel.h"
#include "FakeAudio.h"
#include "FakeNetwork.h"
#include "Fakes.h"
#include "HttpClient.h"
#include "PanelWindow.h"
#include "TestHttpsServer.h"
#include "XPromoView.h"

#include <QQuickItem>
#include <QtTest>

// The panel on the real network stack against the local server answering badly, one fault per row
// (the server's routes table picks each answer): what the panel shows, the console line, and that
// the window stays responsive all along.
namespace {
// The most that the main loop may be held up at a time. The sanitizer build does not measure it: it
// unwinds the stack of every allocation, which holds up each frame it draws far more than that.
constexpr double mostLatenessMs = 50;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool timesTheLoop = false;
#else
constexpr bool timesTheLoop = true;
#endif

QString rowText(QQuickItem* row, const QString& objectName)
{
    if (!row)
        return {};
    QList<QQuickItem*> stack{row};
    while (!stack.isEmpty()) {
        QQuickItem* item = stack.takeLast();
        if (item->objectName() == objectName)
            return item->property("text").toString();
        stack += item->childItems();
    }
    return {};
}

// 1 while loading, 2 for a picture, 3 for the failed phase; per drawn row, then the banner.
QList<int> artworkPhases(const PanelWindow& window)
{
    QList<int> phases;
    for (QQuickItem* image : window.items(QStringLiteral("xPromoRowArtwork")))
        phases.append(image->property("status").toInt() == 1 ? 2 : image->property("status").toInt() == 3 ? 3 : 1);
    QQuickItem* banner = window.item(QStringLiteral("xPromoBannerArtwork"));
    if (banner && !banner->property("source").toUrl().isEmpty())
        phases.append(banner->property("status").toInt() == 1 ? 2 : banner->property("status").toInt() == 3 ? 3 : 1);
    return phases;
}
} // namespace

class XPromoFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!server.isRunning())
            QFAIL(qPrintable(server.whyNot()));
        MainQueue::setMain(nullptr);
        Clock::setCurrent(nullptr);
    }
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void eachFaultShowsAndPrints_data()
    {
        QTest::addColumn<QString>("store");      // where each host goes on the server
        QTest::addColumn<QString>("publisher");
        QTest::addColumn<QString>("artwork");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<int>("apps");           // in the panel's list
        QTest::addColumn<QString>("firstRow");   // the first row's title as drawn, if any
        QTest::addColumn<QString>("banner");     // the banner's title as drawn
        QTest::addColumn<QString>("line");       // the one console line, or none
        QTest::addColumn<int>("artworkPhase");   // of every drawn artwork once settled: 2 picture, 3 failed, 0 any
        QTest::addColumn<int>("deadlineMs");     // of each request

        const QString s = QStringLiteral("store"), p = QStringLiteral("publisher"), a = QStringLiteral("artwork");
        const QString fallback = QStringLiteral("Whiskerly");  // the listed default featured app
        const QString tooLarge = HttpClient::tooLargeDescription(HttpClient::documentLimit);
        const QString timedOut = HttpClient::timedOutDescription();
        // The app's deadline, and one short enough for the stalled rows to end quickly.
        const int app = QtHttpClient::defaultDeadlineMs, short_ = 2000;
        QTest::newRow("all well") << s << p << a << true << 6 << "Whiskerly" << "Purr Diary" << "" << 0 << app;
        QTest::newRow("404 with an HTML page") << "fault/html404/store" << p << a << true << 0 << "" << "" << "" << 0 << app;
        QTest::newRow("500 with an HTML page") << "fault/html500/store" << p << a << true << 0 << "" << "" << "" << 0 << app;
        QTest::newRow("500 with a valid body") << "fault/valid500/store" << p << a << true << 6 << "Whiskerly" << "Purr Diary" << "" << 0 << app;
        QTest::newRow("an empty body") << "fault/empty/store" << p << a << true << 0 << "" << "" << "" << 0 << app;
        QTest::newRow("a truncated body") << "fault/truncated/store" << p << a << true << 0 << "" << "" << "Connection closed" << 0 << app;
        QTest::newRow("an oversized titles.txt") << s << "fault/oversized-titles/publisher" << a << true << 6 << "Whiskerly"
                                                 << fallback << tooLarge << 0 << app;
        QTest::newRow("an endless body") << "fault/endless/store" << p << a << true << 0 << "" << "" << tooLarge << 0 << app;
        QTest::newRow("a body that drips") << "fault/drip/store" << p << a << true << 0 << "" << "" << timedOut << 0 << short_;
        QTest::newRow("a reset before any reply") << "fault/reset-before/store" << p << a << true << 0 << "" << ""
                                                  << "Connection closed" << 0 << app;
        QTest::newRow("a reset during the body") << "fault/reset-during/store" << p << a << true << 0 << "" << ""
                                                 << "Connection closed" << 0 << app;
        QTest::newRow("a server that stalls") << "fault/stall/store" << p << a << true << 0 << "" << "" << timedOut << 0 << short_;
        QTest::newRow("a redirect to HTTP") << "fault/redirect-http/store" << p << a << true << 0 << "" << ""
                                            << "Insecure redirect" << 0 << app;
        QTest::newRow("a redirect loop") << "fault/redirect-loop/store" << p << a << true << 0 << "" << ""
                                         << "Too many redirects" << 0 << app;
        QTest::newRow("an untrusted certificate") << s << p << a << false << 0 << "" << ""
                                                  << "SSL handshake failed: The certificate is self-signed, and untrusted" << 0 << app;
        QTest::newRow("invalid UTF-8") << "badutf8/store" << p << a << true << 0 << "" << "" << "" << 0 << app;
        QTest::newRow("deep nesting") << "gen/deep" << p << a << true << 0 << "" << "" << "" << 0 << app;
        QTest::newRow("HTML in every text field") << "html/store" << "html/publisher" << a << true << 2
                                                  << "<b>Whiskerly</b> <img src=\"file:///etc/hostname\">"
                                                  << "<h1>Purr</h1> <img src=\"file:///etc/hostname\">" << "" << 0 << app;
        QTest::newRow("folders.txt as an HTML page") << s << "fault/html500/publisher" << a << true << 6 << "Whiskerly"
                                                     << fallback << "illegal value" << 0 << app;
        QTest::newRow("artwork over HTTP and from a file") << "httpart/store" << p << a << true << 2 << "Whiskerly"
                                                           << "Purr Diary" << "" << 3 << app;
        QTest::newRow("artwork that never ends") << s << p << "fault/endless/artwork" << true << 6 << "Whiskerly"
                                                 << "Purr Diary" << "" << 0 << app;
        QTest::newRow("15,000 apps") << "gen/many/15000" << p << a << true << 15000 << "App 0" << "Purr Diary" << "" << 0 << app;
    }
    void eachFaultShowsAndPrints()
    {
        QFETCH(QString, store);
        QFETCH(QString, publisher);
        QFETCH(QString, artwork);
        QFETCH(bool, trusted);
        QFETCH(int, apps);
        QFETCH(QString, firstRow);
        QFETCH(QString, banner);
        QFETCH(QString, line);
        QFETCH(int, artworkPhase);
        QFETCH(int, deadlineMs);

        server.mark();
        ConsoleCapture console;
        TestHttpsServer::Prefixes prefixes{store, publisher, artwork};
        const auto http = server.client(trusted, prefixes, deadlineMs);
        RecordingStoreSheet sheet;
        ScriptedRandom random;
        bool showing = true;
        XPromoView panel(Binding<bool>::constant(showing), CrossPromoPlatform{http.get(), &sheet, &random});
        PanelWindow window(&panel, http.get(), Device::Idiom::Phone, QSize(375, 812));
        QVERIFY(window.window());
        LoopWatch watch;  // the panel came on screen and asked the store

        const auto firstRowItem = [&]() -> QQuickItem* {
            if (panel.appDetails().isEmpty())
                return nullptr;
            return window.item(QStringLiteral("xPromoRow_%1").arg(panel.appDetails().first().itunesId));
        };
        const auto shown = [&] {
            const bool loaderDone = !line.isEmpty() || banner.isEmpty() ? true : panel.bannerData().has_value();
            return panel.appDetails().size() == apps && (apps == 0 || firstRowItem()) && loaderDone
                   && console.lines.size() == (line.isEmpty() ? 0 : 1) && (!trusted || !server.requestsSinceMark().isEmpty());
        };
        const auto settled = [&] {
            const QList<int> phases = artworkPhases(window);
            return std::all_of(phases.cbegin(), phases.cend(), [](int phase) { return phase != 1; });
        };
        QVERIFY2(runUntil([&] { return shown() && settled(); }, 20000),
                 qPrintable(QStringLiteral("apps %1, lines %2").arg(panel.appDetails().size()).arg(console.lines.join(" | "))));
        runFor(300);  // and nothing more comes

        // What the console says.
        if (line.isEmpty()) {
            QCOMPARE(console.lines, QStringList());
        } else {
            QCOMPARE(console.lines, QStringList{line});
        }
        // What the panel shows.
        QCOMPARE(panel.appDetailList()->rowCount(), apps);
        QCOMPARE(rowText(firstRowItem(), QStringLiteral("xPromoRowTitle")), firstRow);
        QQuickItem* title = window.item(QStringLiteral("xPromoBannerTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), banner);
        QCOMPARE(title->property("textFormat").toInt(), 0);  // drawn as it stands
        const int drawnRows = int(window.itemsNamedLike(QStringLiteral("xPromoRow_")).size());
        QVERIFY2(apps == 0 ? drawnRows == 0 : drawnRows > 0 && drawnRows < 60, qPrintable(QString::number(drawnRows)));
        if (artworkPhase != 0) {
            const QList<int> phases = artworkPhases(window);
            QVERIFY(!phases.isEmpty());
            for (qsizetype i = 0; i + 1 < phases.size(); ++i)  // the rows; the banner's picture is the publisher's
                QCOMPARE(phases[i], artworkPhase);
        }
        const QStringList requests = server.requestsSinceMark();
        for (const QString& request : requests)
            QVERIFY2(!request.contains(QStringLiteral("/art/")) || !store.startsWith(QStringLiteral("httpart")),
                     qPrintable(request));  // artwork that is not HTTPS is never asked for
        // The window kept drawing and answering all along.
        if (timesTheLoop)
            QVERIFY2(watch.worstLatenessMs() <= mostLatenessMs,
                     qPrintable(QStringLiteral("the main loop was held up %1 ms").arg(watch.worstLatenessMs())));
        qInfo("%s: main loop held up at most %.1f ms; %s", QTest::currentDataTag(), watch.worstLatenessMs(),
              qPrintable(console.lines.value(0, QStringLiteral("no line"))));
    }

private:
    TestHttpsServer server;
};

QTEST_MAIN(XPromoFaultsTest)
#include "tst_xpromo_faults.moc"
