/*
 * Loads the cross-promotion panel from prepared replies and checks the text it draws, the app a
 * tapped row opens and how many rows a long list builds. Screen holds the panel and its fakes; a
 * test files its replies first, then calls show, and waits with runUntil because loading finishes
 * later on the real queue. The replies come from search for the app rows and from Screen::banner
 * for the banner.
 */
#include "AppListModel.h"
#include "BuildInfo.h"
#include "FakeAudio.h"
#include "FakeNetwork.h"
#include "Fakes.h"
#include "PanelWindow.h"
#include "XPromoView.h"

#include <QDir>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QtTest>

// The panel's rows and banner as drawn, on the real main queue and the real executor, with the
// replies of a fake network: a fake client for the panel's loads, a table for its artwork.
namespace {
// Replies are filed under the full address, so this must equal what the panel asks for, including
// the country, which goes with the locale set in init.
const QString storeUrl = QStringLiteral("https://") + QString::fromLatin1(BuildInfo::storeWebHost)
                         + QStringLiteral("/search?term=brindlewick&entity=software&country=US");
const QString publisher = QStringLiteral("https://") + QString::fromLatin1(BuildInfo::publisherWebHost);

// The identifier is kept as text and pasted into the reply without quotes, so no number type can
// round it on the way in.
struct App {
    QString trackId;  // as written in the reply: every digit
    QString name = QStringLiteral("A");
    QString genre = QStringLiteral("G");
    QString price = QStringLiteral("Free");
};

QByteArray search(const QList<App>& apps)
{
    QByteArray out = "{\"results\": [";
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const App& a = apps[i];
        // Lets Qt do the JSON escaping: the array becomes ["A","G","Free"], loses its brackets and
        // is split into three quoted strings. The split is at every comma, so a name, genre or
        // price given here must not contain one.
        const QByteArray quoted = QJsonDocument(QJsonArray{a.name, a.genre, a.price}).toJson(QJsonDocument::Compact);
        const QList<QByteArray> parts = quoted.mid(1, quoted.size() - 2).split(',');
        // All five values go into one arg call, which fills the places in a single pass, so a "%1"
        // inside a name would stay as it is. Apps at even positions cost 0 and those at odd
        // positions 0.99, whatever their price text says; this decides which are free.
        out += (i ? "," : "") + QStringLiteral("{\"trackId\": %1, \"trackName\": %2, \"primaryGenreName\": %3, "
                                               "\"formattedPrice\": %4, \"price\": %5, "
                                               "\"averageUserRatingForCurrentVersion\": 4, "
                                               "\"userRatingCountForCurrentVersion\": 7, "
                                               "\"artworkUrl100\": \"https://a.example/100x100.png\"}")
                                       .arg(a.trackId, QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]),
                                            QString::fromUtf8(parts[2]), i % 2 ? QStringLiteral("0.99") : QStringLiteral("0"))
                                       .toUtf8();
    }
    // An empty list gives a valid reply with no results.
    return out + "]}";
}

// The panel comes on screen, and so loads, once the test has set the replies.
struct Screen {
    ConsoleCapture console;
    FakeHttpClient http;
    FakeNetwork artwork;
    RecordingStoreSheet sheet;
    ScriptedRandom random;
    bool showing = true;
    // Takes pointers to the fakes, so they must be declared above it: members are built in this
    // order and destroyed in reverse.
    XPromoView panel{Binding<bool>::constant(showing), CrossPromoPlatform{&http, &sheet, &random}};
    // Declared last so that it goes first, while the panel and the artwork network it was given
    // still exist. It stays null until show is called.
    std::unique_ptr<PanelWindow> window;

    Screen()
    {
        // No substitute queue or clock stays installed, so the waits in these tests are in real
        // time.
        MainQueue::setMain(nullptr);
        Clock::setCurrent(nullptr);
    }
    void show(Device::Idiom idiom = Device::Idiom::Phone, QSize size = QSize(375, 812))
    {
        window = std::make_unique<PanelWindow>(&panel, &artwork, idiom, size);
    }
    void banner(const QString& title, const QString& subtitle)
    {
        // The banner takes two replies: the folder list names "f", and that folder's titles hold
        // one entry under the language "en". Call this before show.
        http.reply(publisher + QStringLiteral("/xpromo/folders.txt"), "{\"folders\": [\"f\"]}");
        const QJsonObject entry{{"title", title}, {"subtitle", subtitle}, {"url", "https://a.example/id1"}};
        http.reply(publisher + QStringLiteral("/xpromo/f/titles.txt"), QJsonDocument(QJsonObject{{"en", entry}}).toJson());
    }
};

QString saveShot(const PanelWindow& window, const QString& name)
{
    QDir().mkpath(QStringLiteral(WHISKERLY_TEST_OUTPUT_DIR));
    const QString path = QStringLiteral(WHISKERLY_TEST_OUTPUT_DIR "/") + name + QStringLiteral(".png");
    window.grab().save(path);
    return path;
}
} // namespace

// Each test builds its own Screen, so replies, opened apps and artwork requests start empty.
class XPromoListUiTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test row. It fixes the country and language, so the addresses and the "en"
    // entry fit on a machine with any locale.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // Markup from a server is shown as the characters it is made of, never rendered.
    void outsideTextIsDrawnAsItStands_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("shown");
        // Every row loads the same panel; the rows differ in which item is read.
        QTest::newRow("row title") << "xPromoRowTitle" << "<b>Bold</b> &amp; <i>cat</i>";
        QTest::newRow("row genre") << "xPromoRowGenre" << "<font color=\"red\">Games</font>";
        // The price is drawn in capitals, and the tag's letter is raised along with the rest,
        // being plain characters.
        QTest::newRow("row price") << "xPromoRowPrice" << "<U>FREE</U>";
        QTest::newRow("banner title") << "xPromoBannerTitle" << "<h1>Big</h1>";
        QTest::newRow("banner subtitle") << "xPromoBannerSubtitle" << "<img src=\"file:///etc/hostname\">x";
    }
    void outsideTextIsDrawnAsItStands()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, shown);
        Screen s;
        App app{QStringLiteral("1")};
        app.name = QStringLiteral("<b>Bold</b> &amp; <i>cat</i>");
        app.genre = QStringLiteral("<font color=\"red\">Games</font>");
        app.price = QStringLiteral("<u>Free</u>");
        s.http.reply(storeUrl, search({app}));
        s.banner(QStringLiteral("<h1>Big</h1>"), QStringLiteral("<img src=\"file:///etc/hostname\">x"));
        s.show();
        // The banner and the list arrive through separate replies in either order, so both are
        // awaited. The short run afterwards gives the layout time to finish before it is measured.
        QVERIFY(runUntil([&] { return s.panel.bannerData().has_value() && s.window->item("xPromoRowTitle"); }, 10000));
        runFor(50);
        QQuickItem* text = s.window->item(objectName);
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), shown);
        // What is laid out is every character of it: markup rendered would be narrower.
        const QFontMetricsF metrics(text->property("font").value<QFont>());
        // implicitWidth is the width the text would like to have, so a narrow row that cuts it
        // short does not disturb the comparison. The 2 points allow for rounding.
        QVERIFY2(qAbs(text->implicitWidth() - metrics.horizontalAdvance(shown)) < 2.0,
                 qPrintable(QStringLiteral("laid out %1, the characters need %2")
                                .arg(text->implicitWidth())
                                .arg(metrics.horizontalAdvance(shown))));
        QCOMPARE(text->property("textFormat").toInt(), 0);  // Text.PlainText
        saveShot(*s.window, QStringLiteral("xpromo_markup_as_text"));
    }

    // A tap reaches the app of its own row, with every digit of its identifier.
    void aRowTapOpensItsOwnApp_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("tapped");
        // A double cannot hold 2^53 + 1 and rounds it to 2^53, which would make both rows the same
        // app. Both orders are tried.
        QTest::newRow("2^53 + 1 beside 2^53") << QStringList{"9007199254740992", "9007199254740993"} << 1;
        QTest::newRow("2^53 beside 2^53 + 1") << QStringList{"9007199254740993", "9007199254740992"} << 1;
        // The largest signed 64-bit number and its neighbour, which as doubles would also be
        // equal.
        QTest::newRow("the largest identifier") << QStringList{"9223372036854775806", "9223372036854775807"} << 1;
        QTest::newRow("the same identifier twice: the tapped row") << QStringList{"42", "42"} << 1;
    }
    void aRowTapOpensItsOwnApp()
    {
        QFETCH(QStringList, listed);
        QFETCH(int, tapped);
        Screen s;
        QList<App> apps;
        for (const QString& id : listed)
            apps.append(App{id});
        apps[tapped].name = QStringLiteral("Tapped");
        s.http.reply(storeUrl, search(apps));
        s.show();
        // Rows are named by identifier, so "42" listed twice must give two items of one name.
        // Waiting for the full number keeps last() from picking the first row too early.
        QVERIFY(runUntil([&] { return s.window->items("xPromoRow_" + listed[tapped]).size() == listed.count(listed[tapped]); }, 10000));
        QQuickItem* row = s.window->items("xPromoRow_" + listed[tapped]).last();
        s.window->tap(row);
        QVERIFY(runUntil([&] { return !s.sheet.shown.isEmpty(); }, 5000));
        // Comparing the whole list also shows that the sheet opened once.
        QCOMPARE(s.sheet.shown, QList<qint64>{listed[tapped].toLongLong()});
        QCOMPARE(s.panel.itunesId(), listed[tapped].toLongLong());
    }

    // A long list builds only the rows in view, and more as it scrolls.
    void aLongListBuildsTheRowsItShows_data()
    {
        QTest::addColumn<int>("idiom");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("list");
        QTest::newRow("phone") << int(Device::Idiom::Phone) << QSize(375, 812) << "xPromoAllApps";
        QTest::newRow("pad, free column") << int(Device::Idiom::Pad) << QSize(834, 1194) << "xPromoFreeColumn";
    }
    void aLongListBuildsTheRowsItShows()
    {
        QFETCH(int, idiom);
        QFETCH(QSize, size);
        QFETCH(QString, list);
        constexpr int count = 15000;  // a reply of 3.4 MB, within the limit of a document
        Screen s;
        QList<App> apps;
        for (int i = 0; i < count; ++i)
            apps.append(App{QString::number(7000000000LL + i)});
        s.http.reply(storeUrl, search(apps));
        s.show(Device::Idiom(idiom), size);
        // The first app is at an even position and so is free, which puts it in the free column on
        // the pad as well as in the phone's single list.
        QVERIFY(runUntil([&] { return s.window->item("xPromoRow_7000000000"); }, 20000));
        QCOMPARE(s.panel.appDetails().size(), count);
        // The model holds all 15000 apps while fewer than 60 row items exist.
        const int built = int(s.window->itemsNamedLike("xPromoRow_").size());
        QVERIFY2(built > 0 && built < 60, qPrintable(QString::number(built)));

        QQuickItem* view = s.window->item(list);
        QVERIFY(view);
        // A method of the QML list view, so it is called by name.
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        // Free apps are the even ones; the last of them is the last but one app.
        const QString last = QStringLiteral("xPromoRow_%1").arg(7000000000LL + (list == "xPromoFreeColumn" ? count - 2 : count - 1));
        // The identifiers run on from 7000000000: the phone waits for 7000014999 and the free
        // column for 7000014998.
        QVERIFY(runUntil([&] { return s.window->item(last); }, 10000));
        const int builtAtEnd = int(s.window->itemsNamedLike("xPromoRow_").size());
        QVERIFY2(builtAtEnd < 120, qPrintable(QString::number(builtAtEnd)));
        // Every artwork request of a row that scrolled away ends, and the image reader frees it.
        QVERIFY(!s.artwork.requested().isEmpty());
        // Waits for the count to reach zero, since replies are freed some time after their rows
        // have gone.
        QVERIFY2(runUntil([&] { return s.artwork.repliesAlive() == 0; }, 5000),
                 qPrintable(QString::number(s.artwork.repliesAlive())));
    }
};

QTEST_MAIN(XPromoListUiTest)
#include "tst_xpromo_list_ui.moc"
