/*
 * Drives an XPromoView through its whole life with fake network, sheet, random source, executor
 * and clock, and checks what it stores, requests and prints. A load asks the store search first,
 * writes the app lists, and only then fetches the publisher's folder and title files for the
 * banner; taps then set an identifier and toggle the store sheet. Work is queued on a virtual
 * clock, so a test scripts replies, triggers an action and runs the queue before it looks at
 * results. The closing tests use the background executor and the browser-based sheet without a
 * panel.
 */
#include "BuildInfo.h"
#include "Device.h"
#include "FakeAudio.h"
#include "FakeNetwork.h"
#include "Fakes.h"
#include "Pictures.h"
#include "RecordingUrlOpener.h"
#include "AppListModel.h"
#include "XPromoView.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The tests compare this with the recorded request as a whole URL, so a change in the order or
// value of a query item in the view fails them.
const QString storeUrl = QStringLiteral("https://") + QString::fromLatin1(BuildInfo::storeWebHost)
                         + QStringLiteral("/search?term=brindlewick&entity=software&country=US");
const QString publisher = QStringLiteral("https://") + QString::fromLatin1(BuildInfo::publisherWebHost);
const QString foldersUrl = publisher + QStringLiteral("/xpromo/folders.txt");
const QString titlesUrl = publisher + QStringLiteral("/xpromo/f/titles.txt");
// toLongLong gives 0 for text that is not a number, and 0 is also the itunesId of a panel that
// nobody has tapped.
const qint64 defaultId = QByteArray(BuildInfo::defaultFeaturedItunesId).toLongLong();

// Builds a store reply in which name, price text and artwork path all derive from the id, so a
// test can tell which app a value came from. As the second element, {2, 2.99} becomes
// ",{"trackId": 2, "trackName": "App 2", ... "formattedPrice": "P2", "price": 2.99 ...}". An empty
// list gives a valid reply with no results.
QByteArray search(const QList<QPair<qint64, double>>& apps)
{
    QByteArray out = "{\"results\": [";
    for (qsizetype i = 0; i < apps.size(); ++i) {
        out += QStringLiteral("%1{\"trackId\": %2, \"trackName\": \"App %2\", \"primaryGenreName\": \"Games\", "
                              "\"formattedPrice\": \"P%2\", \"price\": %3, \"averageUserRatingForCurrentVersion\": 4, "
                              "\"userRatingCountForCurrentVersion\": 1, "
                              "\"artworkUrl100\": \"https://art.example/%2/100x100bb.png\"}")
                   .arg(i ? "," : "")
                   .arg(apps[i].first)
                   .arg(apps[i].second)
                   .toUtf8();
    }
    return out + "]}";
}

// Owns the fakes and the view that points at them. Members are destroyed in reverse order, so the
// view, declared last, goes before the client, sheet, random source and executor whose addresses
// it was given.
struct Panel {
    VirtualTime time;
    FakeHttpClient http;
    RecordingStoreSheet sheet;
    ScriptedRandom random;
    InlineExecutor executor;
    ConsoleCapture console;
    bool showing = true;
    std::unique_ptr<XPromoView> view;

    Panel()
    {
        // Installed before the view is built, so that whatever the view schedules from its
        // constructor on lands on the virtual clock.
        time.install();
        view = std::make_unique<XPromoView>(Binding<bool>::constant(showing),
                                            CrossPromoPlatform{&http, &sheet, &random, &executor});
    }
    void goodBanner(qint64 id = 2)
    {
        http.reply(foldersUrl, "{\"folders\": [\"f\"]}");
        http.reply(titlesUrl, QStringLiteral("{\"en\": {\"title\": \"T\", \"subtitle\": \"S\", \"url\": \"https://a/id%1\"}}")
                                  .arg(id).toUtf8());
    }
    // Runs the queue several times because a step may schedule the next one, as when the written
    // lists start the banner loader. The fixed count ends the wait even if work keeps queuing
    // more.
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            time.runPending();
    }
};
} // namespace

class XPromoPanelTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Locale and device are
    // process-wide, so the reset keeps the layout test's pad from leaking into later tests, and
    // the fixed locale matches the country in storeUrl and the "en" titles on any machine.
    void init()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        Device::set(Device::Idiom::Phone, QSizeF(375, 812));
    }

    void aNewPanelIsEmpty()
    {
        Panel p;
        QVERIFY(p.view->appDetails().isEmpty());
        QVERIFY(p.view->freeApps().isEmpty() && p.view->paidApps().isEmpty());
        QCOMPARE(p.view->bannerData(), std::nullopt);
        QVERIFY(!p.view->appStoreIsShowing());
        QCOMPARE(p.view->itunesId(), 0);
        QVERIFY(p.http.requested.isEmpty());  // nothing loads before it comes on screen
        QCOMPARE(p.view->banner().value("price").toString(), QStringLiteral("---"));
        QCOMPARE(p.view->banner().value("artwork").toUrl(), QUrl());
    }

    void aGoodLoadWritesTheListsThenTheBanner()
    {
        Panel p;
        // A free app is one whose price equals zero: -0.0 compares equal to 0, so app 3 belongs
        // with app 1, while 2 and 4 are paid. Both sublists keep the store's order.
        p.http.reply(storeUrl, search({{1, 0}, {2, 2.99}, {3, -0.0}, {4, 0.99}}));
        p.goodBanner(2);
        QSignalSpy lists(p.view.get(), &XPromoView::listsChanged);
        QSignalSpy banner(p.view.get(), &XPromoView::bannerDataChanged);
        // The three lists are written together, before the banner loader starts.
        int requestsAtLists = -1;
        // Starts at the value that fails, as does the -1 above, so the checks below cannot pass if
        // the signal never fires.
        bool bannerAtLists = true;
        connect(p.view.get(), &XPromoView::listsChanged, this, [&] {
            requestsAtLists = int(p.http.requested.size());
            bannerAtLists = p.view->bannerData().has_value();
        });
        p.view->loadTask();
        p.settle();
        QCOMPARE(requestsAtLists, 1);
        QVERIFY(!bannerAtLists);
        QCOMPARE(ids(p.view->appDetails()), (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(ids(p.view->freeApps()), (QList<qint64>{1, 3}));
        QCOMPARE(ids(p.view->paidApps()), (QList<qint64>{2, 4}));
        QCOMPARE(lists.size(), 1);
        QCOMPARE(banner.size(), 1);
        QVERIFY(p.view->bannerData());
        QCOMPARE(p.view->bannerData()->itunesId, 2);
        // The titles file has no price; "P2" is taken from the store entry with the banner's id.
        QCOMPARE(p.view->bannerData()->formattedPrice, QStringLiteral("P2"));
        QCOMPARE(p.http.requested, (QList<QUrl>{QUrl(storeUrl), QUrl(foldersUrl), QUrl(titlesUrl)}));
        QVERIFY(p.console.lines.isEmpty());
        const AppListModel& rows = *p.view->appDetailList();
        const QModelIndex row = rows.index(1);
        QCOMPARE(rows.data(row, AppListModel::PriceRole).toString(), QStringLiteral("P2"));
        QCOMPARE(rows.data(row, AppListModel::CountRole).toString(), QStringLiteral("(1)"));
        // The average of 4 fills four of the five stars.
        QCOMPARE(rows.data(row, AppListModel::StarsRole).toStringList(), (QStringList{"star4", "star4", "star4", "star4", "star0"}));
        QCOMPARE(rows.data(row, AppListModel::ArtworkRole).toUrl().scheme(), QStringLiteral("https"));
    }

    void theRowArtworkAsksForTheLargerPicture()
    {
        // Only the size in the last path part changes; the query survives the replacement.
        const QUrl source = XPromoView::artworkSource(XPromoView::artworkString225("https://art.example/1/100x100bb.png?a=b"));
        QCOMPARE(source, QUrl("https://art.example/1/225x225bb.png?a=b"));
        QCOMPARE(XPromoView::artworkSource(QStringLiteral("not a url")), QUrl());
    }

    void aFailedGetPrintsAndAsksNoPublisherFile()
    {
        Panel p;
        p.http.fail(storeUrl, QStringLiteral("The Internet connection appears to be offline."));
        // The banner files are scripted although none should be fetched, so their absence from the
        // requests shows that the view stopped by itself.
        p.goodBanner();
        p.view->loadTask();
        p.settle();
        QCOMPARE(p.console.lines, QStringList{"The Internet connection appears to be offline."});
        QCOMPARE(p.http.requested, QList<QUrl>{QUrl(storeUrl)});
        QVERIFY(p.view->appDetails().isEmpty());
        QCOMPARE(p.view->bannerData(), std::nullopt);
    }

    void aReplyOfTheWrongShapeEndsSilently_data()
    {
        QTest::addColumn<QByteArray>("body");
        // One element lacking its other fields rejects the whole reply, not just that element.
        // Unlike a failed request, a reply that cannot be decoded prints nothing, and the banner
        // loader does not start either.
        QTest::newRow("one bad element") << QByteArray("{\"results\": [{\"trackId\": 1}]}");
        QTest::newRow("an error page") << QByteArray("<html>502</html>");
        QTest::newRow("empty") << QByteArray();
    }
    void aReplyOfTheWrongShapeEndsSilently()
    {
        QFETCH(QByteArray, body);
        Panel p;
        p.http.reply(storeUrl, body);
        p.view->loadTask();
        p.settle();
        QVERIFY(p.console.lines.isEmpty());
        QCOMPARE(p.http.requested, QList<QUrl>{QUrl(storeUrl)});
        QVERIFY(p.view->appDetails().isEmpty());
    }

    void withoutALoaderBannerTheDefaultAppGivesOne()
    {
        Panel p;
        // App 7 comes first to show that the fallback goes by id and not by position. The default
        // id is listed twice, and both entries give the same name, price text and artwork, so one
        // expected banner fits either.
        p.http.reply(storeUrl, search({{7, 0}, {defaultId, 0.99}, {defaultId, 0}}));
        p.http.reply(foldersUrl, "{\"folders\": []}");
        p.view->loadTask();
        p.settle();
        QVERIFY(p.view->bannerData());
        const bannerInfo& b = *p.view->bannerData();
        QCOMPARE(b, (bannerInfo{defaultId, QStringLiteral("App %1").arg(defaultId), "", QStringLiteral("P%1").arg(defaultId),
                                QStringLiteral("https://art.example/%1/100x100bb.png").arg(defaultId), ""}));
    }

    // An empty list is a valid reply, so the banner loader does run, in contrast to a reply of the
    // wrong shape. When it fails, the fallback finds no default app in the list and the banner
    // stays absent.
    void anEmptyListLeavesTheBannerAbsent()
    {
        Panel p;
        p.http.reply(storeUrl, "{\"results\": []}");
        p.http.fail(foldersUrl, QStringLiteral("timed out"));
        p.view->loadTask();
        p.settle();
        QCOMPARE(p.http.requested, (QList<QUrl>{QUrl(storeUrl), QUrl(foldersUrl)}));
        QCOMPARE(p.console.lines, QStringList{"timed out"});
        QCOMPARE(p.view->bannerData(), std::nullopt);
    }

    void aLaterFailedLoadKeepsTheListsAndFallsBackOnThem()
    {
        Panel p;
        p.http.reply(storeUrl, search({{defaultId, 0}, {5, 1}}));
        p.goodBanner(5);
        p.view->loadTask();
        p.settle();
        QCOMPARE(p.view->bannerData()->itunesId, 5);
        // Takes the place of the good reply for the same URL, so the second load fails at its
        // first request.
        p.http.fail(storeUrl, QStringLiteral("offline"));
        p.view->loadTask();
        p.settle();
        QCOMPARE(ids(p.view->appDetails()), (QList<qint64>{defaultId, 5}));
        QCOMPARE(p.view->bannerData()->itunesId, defaultId);  // the fallback from the kept list
        QCOMPARE(p.view->bannerData()->trackingString, QString());
    }

    void leavingTheScreenCancelsTheLoad()
    {
        Panel p;
        p.http.reply(storeUrl, search({{1, 0}}));
        // Keeps the reply back so that the request is still under way when the panel disappears.
        // Released afterwards, it must not fill the lists; the load ends with the single line
        // "cancelled".
        p.http.hold(storeUrl);
        p.view->loadTask();
        p.view->disappear();
        p.http.release();
        p.settle();
        QCOMPARE(p.console.lines, QStringList{"cancelled"});
        QVERIFY(p.view->appDetails().isEmpty());
    }

    void aBannerTapTracksAndOpensTheSheet()
    {
        Panel p;
        p.http.reply(storeUrl, search({{9, 0}}));
        p.goodBanner(9);
        p.view->loadTask();
        p.settle();
        // The tracking address is built from the folder that supplied the banner, here "f".
        const QString pixel = publisher + QStringLiteral("/xpromo/f/pixel.gif");
        p.http.reply(pixel, QByteArray(43, 'g'));
        p.view->bannerTapped();
        // Identifier and flag are set within the tap itself; the sheet and the tracking request
        // are checked only after the queue has run.
        QCOMPARE(p.view->itunesId(), 9);
        QVERIFY(p.view->appStoreIsShowing());
        p.settle();
        QCOMPARE(p.http.requested.last(), QUrl(pixel));
        QCOMPARE(p.console.lines, QStringList{"track: received 43 bytes"});
        QCOMPARE(p.sheet.shown, QList<qint64>{9});
        QVERIFY(p.view->storeView());
        // The user finishes: the flag goes back, the sheet leaves, and a second tap opens it again.
        p.sheet.finish();
        // The flag drops at once when the sheet finishes, but the store view is let go only by the
        // queued work, hence the settle before the next check.
        QVERIFY(!p.view->appStoreIsShowing());
        p.settle();
        QVERIFY(!p.view->storeView());
        // A failed tracking request prints its error and does not keep the sheet from opening: app
        // 9 is shown a second time.
        p.http.fail(pixel, QStringLiteral("offline"));
        p.view->bannerTapped();
        p.settle();
        QCOMPARE(p.console.lines.last(), QStringLiteral("track: offline"));
        QCOMPARE(p.sheet.shown, (QList<qint64>{9, 9}));
    }

    // With no banner there is no folder to track against, so the tap makes no request and falls
    // back on the default id.
    void aTapWithoutBannerOpensTheDefaultAppAndSendsNothing()
    {
        Panel p;
        p.view->bannerTapped();
        p.settle();
        QVERIFY(p.http.requested.isEmpty());
        QVERIFY(p.console.lines.isEmpty());
        QCOMPARE(p.view->itunesId(), defaultId);
        QCOMPARE(p.sheet.shown, QList<qint64>{defaultId});
    }

    void aTrackingReplyOfAnyStatusCountsItsBytes()
    {
        VirtualTime time;
        time.install();
        FakeHttpClient http;
        ConsoleCapture console;
        http.reply(QStringLiteral("https://p.example/pixel.gif"), QByteArray());
        XPromoView::track(http, QStringLiteral("https://p.example/pixel.gif"));
        // Text that is no valid URL is dropped without a request or a printed line, which is why
        // one line and one request remain from two calls.
        XPromoView::track(http, QStringLiteral("not a url"));
        time.runPending();
        QCOMPARE(console.lines, QStringList{"track: received 0 bytes"});
        QCOMPARE(http.requested.size(), 1);
    }

    void rowTapsSetTheIdentifierAndToggle()
    {
        Panel p;
        p.http.reply(storeUrl, search({{1, 0}, {2, 1}}));
        p.view->loadTask();
        p.settle();
        p.view->appDetailList()->tap(0);
        // Each tap stores its row's id and flips the flag. Two taps before the queue runs leave id
        // 2 and the flag false again, so no sheet is presented; the third tap turns it true and
        // shows app 2.
        p.view->appDetailList()->tap(1);  // before the sheet is presented
        QCOMPARE(p.view->itunesId(), 2);
        QVERIFY(!p.view->appStoreIsShowing());
        p.settle();
        QVERIFY(p.sheet.shown.isEmpty());
        p.view->appDetailList()->tap(1);
        p.settle();
        QCOMPARE(p.sheet.shown, QList<qint64>{2});
        QCOMPARE(p.http.requested, (QList<QUrl>{QUrl(storeUrl), QUrl(foldersUrl)}));  // a row tap sends nothing
    }

    void doneClosesThroughTheBinding()
    {
        Panel p;
        // The view closes the panel by writing false through the binding it was given, and that
        // write has to reach the fixture's own flag.
        p.view->doneAction();
        QVERIFY(!p.showing);
    }

    void creationInstallsTheNavigationBarLook()
    {
        // The appearance is shared by the process and earlier panels have already configured it,
        // so it is cleared first to show that this panel's creation sets it.
        NavigationBarAppearance::proxy() = {};
        Panel p;
        const NavigationBarAppearance& look = NavigationBarAppearance::proxy();
        QVERIFY(look.configured);
        QCOMPARE(look.backgroundColor, Pictures::colorAsset(QStringLiteral("xpromo_header")));
        // Checks the colour itself as well, since the comparison with the asset alone would still
        // pass if the asset changed.
        QCOMPARE(look.backgroundColor, QColor(QStringLiteral("#FFF1DE")));
        QCOMPARE(look.titleColor, QColor(Qt::black));
        QCOMPARE(look.largeTitleColor, QColor(Qt::black));
        QCOMPARE(look.tintColor, QColor(Qt::black));
    }

    void theLayoutFollowsTheIdiom_data()
    {
        QTest::addColumn<int>("idiom");
        QTest::addColumn<bool>("phoneLayout");
        QTest::addColumn<bool>("padDividers");
        QTest::newRow("phone") << int(Device::Idiom::Phone) << true << false;
        QTest::newRow("pad") << int(Device::Idiom::Pad) << false << true;
        // The two flags are not opposites: a device that is neither phone nor pad gets neither the
        // phone layout nor the pad dividers.
        QTest::newRow("other") << int(Device::Idiom::Other) << false << false;
    }
    void theLayoutFollowsTheIdiom()
    {
        QFETCH(int, idiom);
        QFETCH(bool, phoneLayout);
        QFETCH(bool, padDividers);
        // Set before the panel is built. The header width is expected to equal the device width of
        // 834 for every idiom.
        Device::set(Device::Idiom(idiom), QSizeF(834, 1194));
        Panel p;
        QCOMPARE(p.view->usesPhoneLayout(), phoneLayout);
        QCOMPARE(p.view->usesPadDividers(), padDividers);
        QCOMPARE(p.view->headerBarWidth(), 834.0);
    }

    // The store search's reply is decoded and split on the executor; the lists are written after,
    // on the main queue, and the banner loader starts from there.
    void theReplyIsDecodedOnTheExecutorAndAppliedOnTheMainQueue()
    {
        Panel p;
        HeldExecutor held;
        // Replaces the fixture's view with one whose executor keeps jobs until runAll, so the
        // state between decoding and applying can be observed. The other fakes stay the same and
        // go on recording.
        p.view = std::make_unique<XPromoView>(Binding<bool>::constant(p.showing),
                                              CrossPromoPlatform{&p.http, &p.sheet, &p.random, &held});
        p.http.reply(storeUrl, search({{1, 0}, {2, 1}}));
        p.goodBanner(2);
        p.view->loadTask();
        p.settle();  // the reply has come: its decoding waits on the executor
        QCOMPARE(held.jobs.size(), 1);
        QVERIFY(p.view->appDetails().isEmpty());
        QCOMPARE(p.http.requested, QList<QUrl>{QUrl(storeUrl)});
        QCOMPARE(p.http.limits, QList<qint64>{HttpClient::documentLimit});
        held.runAll();  // decoded: the lists wait for the main queue
        QVERIFY(p.view->appDetails().isEmpty());
        p.time.runPending();
        QCOMPARE(ids(p.view->appDetails()), (QList<qint64>{1, 2}));
        QCOMPARE(ids(p.view->freeApps()), QList<qint64>{1});
        QCOMPARE(ids(p.view->paidApps()), QList<qint64>{2});
        // The banner files are parsed on the executor as well.
        for (int turn = 0; turn < 6 && !p.view->bannerData(); ++turn) {
            // Fetching and parsing alternate between the two queues, so each turn runs the clock
            // first and then the held jobs. The limit of six turns makes a stalled load fail the
            // check below instead of looping forever.
            p.time.runPending();
            held.runAll();
        }
        QVERIFY(p.view->bannerData());
        QCOMPARE(p.view->bannerData()->itunesId, 2);
    }

    void theBackgroundExecutorRunsOffTheMainThread()
    {
        QThread* ranOn = nullptr;
        QSemaphore done;
        Executor::background().async([&] {
            ranOn = QThread::currentThread();
            done.release();
        });
        // Waits up to five seconds for the job. Acquiring after the job's release also makes its
        // write to ranOn visible here, so the pointer needs no lock of its own.
        QVERIFY(done.tryAcquire(1, 5000));
        QVERIFY(ranOn && ranOn != QThread::currentThread());
    }

    void theBrowserSheetOpensTheStorePageAndFinishes()
    {
        VirtualTime time;
        time.install();
        // The sheet is never handed this opener; it takes effect by being alive while the sheet
        // opens the page.
        RecordingUrlOpener opener;
        BrowserStoreProductSheet sheet;
        int finished = 0;
        sheet.show(987654321, [&finished] { ++finished; });
        QCOMPARE(opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://") + QString::fromLatin1(BuildInfo::storeWebHost)
                                                 + QStringLiteral("/app/id987654321"))});
        // The page opens during show, but the callback comes later from the queue, so the caller
        // is not re-entered before show returns.
        QCOMPARE(finished, 0);
        time.runPending();
        QCOMPARE(finished, 1);
    }

    // A page that the system cannot open prints one line; the sheet still counts as finished.
    void aStorePageThatDoesNotOpenPrintsOneLine()
    {
        VirtualTime time;
        time.install();
        ConsoleCapture console;
        RecordingUrlOpener opener;
        opener.accepts = false;
        BrowserStoreProductSheet sheet;
        int finished = 0;
        sheet.show(987654321, [&finished] { ++finished; });
        time.runPending();
        QCOMPARE(console.lines, QStringList{QStringLiteral("Could not open the store page https://") + QString::fromLatin1(BuildInfo::storeWebHost)
                                            + QStringLiteral("/app/id987654321")});
        QCOMPARE(finished, 1);
        // The same sheet is used again after a failure: success adds no line, so the count stays
        // at 1 while finished reaches 2.
        opener.accepts = true;
        sheet.show(987654321, [&finished] { ++finished; });
        time.runPending();
        QCOMPARE(console.lines.size(), 1);
        QCOMPARE(finished, 2);
    }
};

// Runs the tests under a QCoreApplication, so they need no display. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(XPromoPanelTest)
#include "tst_xpromo_panel.moc"
