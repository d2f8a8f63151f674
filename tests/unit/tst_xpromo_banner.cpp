/*
 * Checks how the cross-promotion banner is loaded and how its panel's texts are looked up. The
 * loader fetches a folder list, draws one folder, fetches that folder's titles and takes the entry
 * for the default locale's language. The banner then combines that entry's texts, the store
 * identifier in its address, the price of the listed app with that identifier, and picture
 * addresses inside the folder. Loader runs this chain on fakes and virtual time. The identifier
 * and language rules also have tables of their own, and a failed load is judged by its requests
 * and printed lines.
 */
#include "BannerInfo.h"
#include "BuildInfo.h"
#include "FakeAudio.h"
#include "FakeNetwork.h"
#include "Fakes.h"
#include "Localization.h"

#include <QtTest>

#include <limits>

namespace {
const QString host = QString::fromLatin1(BuildInfo::publisherWebHost);
const QString foldersUrl = QStringLiteral("https://") + host + QStringLiteral("/xpromo/folders.txt");
QString titlesUrl(const QString& folder)
{
    return QStringLiteral("https://") + host + QStringLiteral("/xpromo/") + folder + QStringLiteral("/titles.txt");
}
// The two entries carry different identifiers, 77 and 78, so the banner shows which one was read.
// There is deliberately no German entry: the de_DE failure row depends on that.
const QByteArray enTitles = "{\"en\": {\"title\": \"Purr Diary\", \"subtitle\": \"Naps\", "
                            "\"url\": \"https://apps.apple.com/us/app/x/id77\"}, "
                            "\"pt-br\": {\"title\": \"Diario\", \"subtitle\": \"Sonecas\", "
                            "\"url\": \"https://apps.apple.com/br/app/x/id78\"}}";

// Runs one banner load on fakes. run() does not clear `answer`, so a Loader serves a single load.
struct Loader {
    VirtualTime time;
    FakeHttpClient http;
    ScriptedRandom random;
    InlineExecutor executor;
    ConsoleCapture console;
    // The outer optional tells whether the loader has called back, the inner one whether it
    // brought a banner. A failed load is therefore a set outer optional that holds an empty one.
    std::optional<std::optional<bannerInfo>> answer;

    Loader() { time.install(); }
    std::optional<bannerInfo> run(const QList<AppDetail>& apps = {})
    {
        // The callback writes through `this`, so the Loader has to stay alive and in place until
        // the answer comes.
        fetchBannerInfo(apps, http, random, executor, [this](std::optional<bannerInfo> b) { answer = std::move(b); });
        // The second request is made only once the first has been answered, so pending work is run
        // turn by turn. Eight turns bound the wait if no answer comes.
        for (int turn = 0; turn < 8 && !answer; ++turn)
            time.runPending();
        // An answer without a banner is a valid result and is returned. No answer at all leaves
        // nothing to return, so the program stops here.
        if (!answer)
            qFatal("the banner loader did not answer");
        return *answer;
    }
};
} // namespace

class XPromoBannerTest : public QObject {
    Q_OBJECT

private slots:
    // The default locale belongs to the whole process and some tests change it. Qt Test calls
    // init() before each test function and each data row, so no row inherits another's locale.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // The identifier is read from the last path component: its extension is dropped, each `id` is
    // removed in one pass, and all that remains has to be a decimal number, with an optional sign,
    // that fits 64 bits.
    void theStoreIdentifierComesFromTheLastPathComponent_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QVariant>("id");  // invalid: none
        QTest::newRow("id digits") << "https://apps.apple.com/us/app/x/id123456789" << QVariant(Q_INT64_C(123456789));
        QTest::newRow("with an extension") << "https://apps.apple.com/us/app/x/id123456789.html" << QVariant(Q_INT64_C(123456789));
        QTest::newRow("trailing slash") << "https://apps.apple.com/app/id5/" << QVariant(Q_INT64_C(5));
        QTest::newRow("a query is no part of the path") << "https://a.example/id5?x=id9" << QVariant(Q_INT64_C(5));
        // The match minds case: `ID123` keeps its letters and so is no number.
        QTest::newRow("capitals") << "https://apps.apple.com/app/ID123" << QVariant();
        QTest::newRow("a name without digits") << "https://apps.apple.com/app/purr-diary" << QVariant();
        QTest::newRow("only id") << "https://apps.apple.com/app/id" << QVariant();
        // One pass over `idid12id` removes three pairs and leaves 12.
        QTest::newRow("every id removed once") << "https://a.example/idid12id" << QVariant(Q_INT64_C(12));
        // Removing the inner pair from `iidd12` leaves `id12`. A second pass would make it 12, but
        // there is none, so the remaining letters rule it out.
        QTest::newRow("removal is not repeated") << "https://a.example/iidd12" << QVariant();
        QTest::newRow("signed") << "https://a.example/id-12" << QVariant(Q_INT64_C(-12));
        QTest::newRow("plus") << "https://a.example/id+12" << QVariant(Q_INT64_C(12));
        // This is 2^63, one above the largest qint64, and it gives no identifier rather than a
        // wrapped or clamped one.
        QTest::newRow("out of range") << "https://a.example/id9223372036854775808" << QVariant();
        QTest::newRow("largest") << "https://a.example/id9223372036854775807" << QVariant(Q_INT64_C(9223372036854775807));
        QTest::newRow("no host, no path") << "https://a.example" << QVariant();
        QTest::newRow("not a url") << "id123 and more" << QVariant();
        QTest::newRow("empty") << "" << QVariant();
        // Nothing after the digits, nothing before the sign.
        QTest::newRow("a line break after the digits") << "https://a.example/id777%0A" << QVariant();
        // The path is decoded before it is read, so %0D is a real carriage return here. Qt's own
        // number conversion ignores white space around a number, so these rows hold only if the
        // characters are checked as well.
        QTest::newRow("a carriage return after") << "https://a.example/id777%0D" << QVariant();
        QTest::newRow("a space after") << "https://a.example/id777%20" << QVariant();
        QTest::newRow("a tab after") << "https://a.example/id777%09" << QVariant();
        QTest::newRow("a space before") << "https://a.example/id%20777" << QVariant();
        QTest::newRow("a line break before") << "https://a.example/id%0A777" << QVariant();
        QTest::newRow("a sign alone") << "https://a.example/id-" << QVariant();
        QTest::newRow("two signs") << "https://a.example/id+-7" << QVariant();
        // The escapes are the UTF-8 form of the Arabic-Indic digits one and two. Only 0 to 9 count
        // as digits.
        QTest::newRow("Arabic-Indic digits") << "https://a.example/id%D9%A1%D9%A2" << QVariant();
        // The value comes from numeric_limits because C++ reads a negative literal as a minus
        // applied to a positive one, and 9223372036854775808 does not fit qint64.
        QTest::newRow("smallest") << "https://a.example/id-9223372036854775808" << QVariant(std::numeric_limits<qint64>::min());
    }
    void theStoreIdentifierComesFromTheLastPathComponent()
    {
        QFETCH(QString, url);
        QFETCH(QVariant, id);
        // Zero could be a parsed number, so "no identifier" is told by an invalid QVariant and not
        // by a special value.
        QCOMPARE(BannerLoader::itunesId(url), id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    }

    void theLanguageKeyFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("key");  // empty: none
        QTest::newRow("en") << "en" << "Latn" << "en";
        // Portuguese reads the pt-br entry whatever its region, as the pt_PT row of the next table
        // shows.
        QTest::newRow("pt") << "pt" << "Latn" << "pt-br";
        QTest::newRow("zh Hans") << "zh" << "Hans" << "zh-Hans";
        QTest::newRow("zh Hant") << "zh" << "Hant" << "zh-Hant";
        // Chinese takes its script into the key; without one the bare code is left.
        QTest::newRow("zh without script") << "zh" << "" << "zh";
        // The special case is for lower-case `pt` only, so `PT` passes through unchanged.
        QTest::newRow("case matters") << "PT" << "" << "PT";
        QTest::newRow("no language") << "" << "" << "";
    }
    void theLanguageKeyFollowsTheLocale()
    {
        QFETCH(QString, code);
        QFETCH(QString, script);
        QFETCH(QString, key);
        QCOMPARE(BannerLoader::languageKey(code, script), key.isEmpty() ? std::nullopt : std::optional<QString>(key));
    }

    void theLanguageKeyOfRealLocales_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("key");
        QTest::newRow("en_US") << QLocale(QStringLiteral("en_US")) << "en";
        QTest::newRow("en_GB: never a regional variant") << QLocale(QStringLiteral("en_GB")) << "en";
        QTest::newRow("pt_PT") << QLocale(QStringLiteral("pt_PT")) << "pt-br";
        // The locale's name holds no script. Qt's locale data supplies it: simplified for China,
        // traditional for Taiwan.
        QTest::newRow("zh_CN") << QLocale(QStringLiteral("zh_CN")) << "zh-Hans";
        QTest::newRow("zh_TW") << QLocale(QStringLiteral("zh_TW")) << "zh-Hant";
        QTest::newRow("C has no language") << QLocale::c() << "";
    }
    void theLanguageKeyOfRealLocales()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, key);
        QCOMPARE(BannerLoader::languageKey(locale), key.isEmpty() ? std::nullopt : std::optional<QString>(key));
    }

    void aGoodLoadGivesTheBanner()
    {
        Loader l;
        l.http.reply(foldersUrl, "{\"folders\": [\"a\", \"b\", \"c\"], \"other\": 1}");
        l.http.reply(titlesUrl(QStringLiteral("b")), enTitles);
        // The scripted draw of 1 picks the second folder, `b`, the only one whose titles are
        // answered.
        l.random.script = {1};
        // Two listed apps share identifier 77. The first one's price, $1.99, has to win.
        const QList<AppDetail> apps{{77, "Listed", "", "$1.99", 1.99, 4, 1, ""}, {77, "Again", "", "$9", 9, 4, 1, ""}};
        const auto banner = l.run(apps);
        const QString base = QStringLiteral("https://") + host + QStringLiteral("/xpromo/b/");
        QCOMPARE(banner, (bannerInfo{77, "Purr Diary", "Naps", "$1.99", base + "icon.png", base + "pixel.gif"}));
        // Both ends of the range are included: three folders give 0 to 2.
        QCOMPARE(l.random.ranges, (QList<QPair<int64_t, int64_t>>{{0, 2}}));
        // The list comes before the titles, and the icon and pixel are not fetched: the loader
        // only passes on their addresses.
        QCOMPARE(l.http.requested, (QList<QUrl>{QUrl(foldersUrl), QUrl(titlesUrl(QStringLiteral("b")))}));
        QVERIFY(l.console.lines.isEmpty());
    }

    void anUnlistedAppCostsThreeDashesAndPortugueseReadsPtBr()
    {
        QLocale::setDefault(QLocale(QStringLiteral("pt_PT")));
        Loader l;
        l.http.reply(foldersUrl, "{\"folders\": [\"only\"]}");
        l.http.reply(titlesUrl(QStringLiteral("only")), enTitles);
        // The app list is empty, so no price can be found for identifier 78.
        const auto banner = l.run();
        QVERIFY(banner);
        QCOMPARE(banner->itunesId, 78);
        QCOMPARE(banner->title, QStringLiteral("Diario"));
        QCOMPARE(banner->formattedPrice, QStringLiteral("---"));
    }

    void everyFailureGivesNoBanner_data()
    {
        QTest::addColumn<QByteArray>("folders");  // "!" + text: the GET fails with that error
        QTest::addColumn<QByteArray>("titles");
        QTest::addColumn<QString>("locale");
        // A failed GET or a body that is no JSON prints one line. Well-formed JSON of the wrong
        // shape ends the load silently.
        QTest::addColumn<bool>("printsOne");
        // One request means the load stopped at the folder list, two that it got as far as the
        // titles.
        QTest::addColumn<int>("requests");
        QTest::newRow("folder list GET fails") << QByteArray("!Connection refused") << QByteArray() << "en_US" << true << 1;
        QTest::newRow("empty folder list body") << QByteArray("") << QByteArray() << "en_US" << true << 1;
        QTest::newRow("folder list is HTML") << QByteArray("<html></html>") << QByteArray() << "en_US" << true << 1;
        QTest::newRow("folder list is an array") << QByteArray("[\"a\"]") << QByteArray() << "en_US" << false << 1;
        QTest::newRow("no folders key") << QByteArray("{\"folder\": [\"a\"]}") << QByteArray() << "en_US" << false << 1;
        QTest::newRow("folders is text") << QByteArray("{\"folders\": \"a\"}") << QByteArray() << "en_US" << false << 1;
        // One wrong element spoils the whole list; the loader does not go on with the folders that
        // are text.
        QTest::newRow("a folder is a number") << QByteArray("{\"folders\": [\"a\", 3]}") << QByteArray() << "en_US" << false << 1;
        // An empty list leaves no index to draw, so the load has to end before a folder is picked.
        QTest::newRow("no folders") << QByteArray("{\"folders\": []}") << QByteArray() << "en_US" << false << 1;
        // The space makes the titles address invalid, so no second request goes out.
        QTest::newRow("folder name is no URL") << QByteArray("{\"folders\": [\"a b\"]}") << QByteArray() << "en_US" << false << 1;
        QTest::newRow("titles GET fails") << QByteArray("{\"folders\": [\"a\"]}") << QByteArray("!Host not found") << "en_US" << true << 2;
        QTest::newRow("empty titles body") << QByteArray("{\"folders\": [\"a\"]}") << QByteArray("") << "en_US" << true << 2;
        QTest::newRow("titles is an array") << QByteArray("{\"folders\": [\"a\"]}") << QByteArray("[1]") << "en_US" << false << 2;
        // A language without an entry gets no banner; there is no fall back to English.
        QTest::newRow("no entry for the language") << QByteArray("{\"folders\": [\"a\"]}") << enTitles << "de_DE" << false << 2;
        QTest::newRow("no language code") << QByteArray("{\"folders\": [\"a\"]}") << enTitles << "C" << false << 2;
        QTest::newRow("entry is text") << QByteArray("{\"folders\": [\"a\"]}") << QByteArray("{\"en\": \"x\"}") << "en_US" << false << 2;
        QTest::newRow("entry lacks subtitle") << QByteArray("{\"folders\": [\"a\"]}")
                                              << QByteArray("{\"en\": {\"title\": \"t\", \"url\": \"https://a/id1\"}}") << "en_US" << false << 2;
        QTest::newRow("title is null") << QByteArray("{\"folders\": [\"a\"]}")
                                       << QByteArray("{\"en\": {\"title\": null, \"subtitle\": \"\", \"url\": \"https://a/id1\"}}") << "en_US" << false << 2;
        // Empty texts are allowed, as theTextsAreUsedUnchanged shows, so the address is the sole
        // reason for this failure. `id1` would yield a number, but it is no web address.
        QTest::newRow("url is no URL") << QByteArray("{\"folders\": [\"a\"]}")
                                       << QByteArray("{\"en\": {\"title\": \"\", \"subtitle\": \"\", \"url\": \"id1\"}}") << "en_US" << false << 2;
        QTest::newRow("url without a number") << QByteArray("{\"folders\": [\"a\"]}")
                                              << QByteArray("{\"en\": {\"title\": \"\", \"subtitle\": \"\", \"url\": \"https://a/ID1\"}}") << "en_US" << false << 2;
    }
    void everyFailureGivesNoBanner()
    {
        QFETCH(QByteArray, folders);
        QFETCH(QByteArray, titles);
        QFETCH(QString, locale);
        QFETCH(bool, printsOne);
        QFETCH(int, requests);
        QLocale::setDefault(locale == QLatin1String("C") ? QLocale::c() : QLocale(locale));
        Loader l;
        auto answer = [&l](const QString& url, const QByteArray& body) {
            if (body.startsWith('!'))
                l.http.fail(url, QString::fromUtf8(body.mid(1)));
            else
                l.http.reply(url, body);
        };
        answer(foldersUrl, folders);
        // The titles are prepared even for rows that fail at the list; the request count then
        // proves they were not asked for.
        answer(titlesUrl(QStringLiteral("a")), titles);
        QCOMPARE(l.run(), std::nullopt);
        QCOMPARE(l.http.requested.size(), requests);
        QCOMPARE(l.console.lines.size(), printsOne ? 1 : 0);
        // Only a failed GET has a text known in advance, and it has to be printed as it is. For a
        // body that is no JSON the line is merely counted.
        if (printsOne && (folders.startsWith('!') || titles.startsWith('!')))
            QCOMPARE(l.console.lines.first(), QString::fromUtf8((folders.startsWith('!') ? folders : titles).mid(1)));
    }

    void theTextsAreUsedUnchanged()
    {
        Loader l;
        l.http.reply(foldersUrl, "{\"folders\": [\"a\"]}");
        l.http.reply(titlesUrl(QStringLiteral("a")), "{\"en\": {\"title\": \"\", \"subtitle\": \"  spaced  \", \"url\": \"https://a/id9\"}}");
        const auto banner = l.run();
        QVERIFY(banner);
        // Qt treats a null and an empty QString as equal, so this accepts either.
        QCOMPARE(banner->title, QString());
        // The spaces around the subtitle have to survive; nothing is trimmed.
        QCOMPARE(banner->subtitle, QStringLiteral("  spaced  "));
    }

    void localizedStringFallsBackToTheSecondTable_data()
    {
        QTest::addColumn<QString>("defaultEntry");  // "-": no entry
        QTest::addColumn<QString>("xpromoEntry");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default table wins") << "Fertig" << "Erledigt" << "Fertig";
        QTest::newRow("only the second table") << "-" << "Erledigt" << "Erledigt";
        // A lookup returns the key itself when it finds nothing, so an entry equal to its key
        // looks like a missing one and the second table is asked.
        QTest::newRow("default equals the key: second table") << "Done" << "Erledigt" << "Erledigt";
        QTest::newRow("neither") << "-" << "-" << "Done";
        QTest::newRow("default equals the key, no second") << "Done" << "-" << "Done";
    }
    void localizedStringFallsBackToTheSecondTable()
    {
        QFETCH(QString, defaultEntry);
        QFETCH(QString, xpromoEntry);
        QFETCH(QString, shown);
        QStringList asked;
        // Stands in for the real tables and records which were asked, in order. A null `table`
        // means the default one.
        const auto lookup = [&](const QString& key, const char* table) {
            asked.append(table ? QString::fromLatin1(table) : QStringLiteral("default"));
            const QString entry = table ? xpromoEntry : defaultEntry;
            return entry == QLatin1String("-") ? key : entry;
        };
        QCOMPARE(localizedString(QStringLiteral("Done"), lookup), shown);
        QCOMPARE(asked.first(), QStringLiteral("default"));
        // One lookup is enough only when the default entry differs from the key, as with `Fertig`.
        // Each other row needs the second table too, even when both end in `Done`.
        QCOMPARE(asked.size(), shown == defaultEntry && defaultEntry != QLatin1String("Done") ? 1 : 2);
    }

    void thePanelsTextsComeFromTheirTables()
    {
        // The tables have to be loaded before the lookups below.
        QVERIFY(Localization::load(QLocale(QStringLiteral("en_US"))));
        // The English texts equal their keys, so localizedString() alone could not tell a found
        // entry from a missing one. entry() shows which table really holds the text.
        QCOMPARE(Localization::entry(QStringLiteral("More From Us"), xpromoTable), std::optional<QString>("More From Us"));
        QVERIFY(!Localization::entry(QStringLiteral("More From Us")));
        QCOMPARE(localizedString(QStringLiteral("More From Us")), QStringLiteral("More From Us"));
        QCOMPARE(localizedString(QStringLiteral("Done")), QStringLiteral("Done"));
        QCOMPARE(Localization::entry(QStringLiteral("Paid")), std::optional<QString>("Paid"));
        QVERIFY(!Localization::entry(QStringLiteral("Paid"), xpromoTable));
        // A key that neither table holds is shown as it is.
        QCOMPARE(localizedString(QStringLiteral("Not There")), QStringLiteral("Not There"));
    }
};

// Locales, fakes and text tables need no GUI, so a plain application object is enough.
QTEST_GUILESS_MAIN(XPromoBannerTest)
#include "tst_xpromo_banner.moc"
