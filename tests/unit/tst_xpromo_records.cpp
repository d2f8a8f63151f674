/*
 * Checks the plain functions beneath the panel: decoding a store reply, splitting it by price,
 * choosing a fallback banner, and deriving request text, star names and banner sizes. No network
 * or clock takes part; input comes from fixture files or is built in place, and most cases are
 * table rows that one test function runs through in turn. Only the banner sizes depend on shared
 * state, the global device, which must be set before they are computed.
 */
#include "AppDetail.h"
#include "BannerInfo.h"
#include "BuildInfo.h"
#include "Device.h"
#include "XPromoView.h"

#include <QFile>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {
// Aborts when the file cannot be opened. An empty result would pass for an empty body, and the
// rows that expect no reply would then succeed without testing their fixture.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(WHISKERLY_SOURCE_DIR "/tests/fixtures/xpromo/search/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The formatted price is "Free" unless given, whatever the number says. app(1, 0.99) therefore
// reads "Free" yet must count as paid, which shows that the number decides and not the text.
AppDetail app(qint64 id, double price, const QString& formatted = QStringLiteral("Free"))
{
    return {id, QStringLiteral("App %1").arg(id), QStringLiteral("Games"), formatted, price, 4.0, 3,
            QStringLiteral("https://art/%1").arg(id)};
}

// Reduces a list to its identifiers, keeping order and duplicates, so that one comparison covers
// both.
QList<qint64> ids(const QList<AppDetail>& apps)
{
    QList<qint64> out;
    for (const AppDetail& a : apps)
        out.append(a.itunesId);
    return out;
}
} // namespace

class XPromoRecordsTest : public QObject {
    Q_OBJECT

private slots:
    // Decoding has two distinct outcomes: count 0 is a valid reply with no apps, -1 is no reply at
    // all. A single bad element costs the whole reply, so there is no row with a partial count.
    void aReplyDecodesAllOrNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("count");  // -1: no reply at all
        QTest::newRow("three apps, extra keys ignored") << "good.json" << 3;
        QTest::newRow("no apps") << "empty_results.json" << 0;
        QTest::newRow("one element lacks the rating count") << "missing_rating_count.json" << -1;
        QTest::newRow("null rating") << "null_rating.json" << -1;
        QTest::newRow("identifier as text") << "string_track_id.json" << -1;
        // JSON does not separate integers from fractions, so the value decides: 5.0 is taken as 5,
        // while 5.5 is refused rather than cut down.
        QTest::newRow("identifier 5.0 is a whole number") << "whole_number_track_id.json" << 1;
        QTest::newRow("identifier 5.5") << "fractional_track_id.json" << -1;
        QTest::newRow("identifier out of range") << "huge_track_id.json" << -1;
        QTest::newRow("rating count 3.5") << "fractional_rating_count.json" << -1;
        QTest::newRow("Boolean price") << "boolean_price.json" << -1;
        QTest::newRow("formatted price as a number") << "number_formatted_price.json" << -1;
        QTest::newRow("an element that is no object") << "element_not_object.json" << -1;
        QTest::newRow("results is an object") << "results_not_array.json" << -1;
        QTest::newRow("no results key") << "no_results.json" << -1;
        QTest::newRow("top level is an array") << "top_level_array.json" << -1;
        QTest::newRow("an error page") << "error_page.html" << -1;
        QTest::newRow("an empty body") << "empty_body.txt" << -1;
    }
    void aReplyDecodesAllOrNothing()
    {
        QFETCH(QString, file);
        QFETCH(int, count);
        const auto response = decodeResponse(fixture(file));
        QCOMPARE(response.has_value(), count >= 0);
        // Rows with -1 hold no response, so the size may be read only behind this check.
        if (response)
            QCOMPARE(response->results.size(), count);
    }

    void everyFieldComesFromItsKeyInReplyOrder()
    {
        const auto response = decodeResponse(fixture(QStringLiteral("good.json")));
        QVERIFY(response);
        const auto& r = response->results;
        QCOMPARE(ids(r), (QList<qint64>{1001, 1002, 1003}));
        QCOMPARE(r[0], (AppDetail{1001, "Purr Diary", "Lifestyle", "Free", 0.0, 4.0, 12,
                                  "https://artwork.whiskerly.test/art/1001/100x100bb.png"}));
        QCOMPARE(r[1].price, 0.99);
        QCOMPARE(r[1].rating, 3.7);
        QCOMPARE(r[1].ratingCount, 0);
        QVERIFY(isFree(r[2]));  // -0.0
        QCOMPARE(r[2].artworkString, QStringLiteral("not a url"));  // text, not parsed
        QCOMPARE(decodeResponse(fixture(QStringLiteral("whole_number_track_id.json")))->results[0].itunesId, 5);
    }

    // Both integers lie beyond what a double can hold exactly. The rating count is -(2^53 + 1) and
    // would come back as -9007199254740992 after a detour through double; the identifier is the
    // largest qint64. The price is written as the integer 1 and must still be read as 1.0.
    void integersKeepEveryDigit()
    {
        const auto response = decodeResponse(
            "{\"results\": [{\"trackId\": 9223372036854775807, \"trackName\": \"\", \"primaryGenreName\": \"\", "
"\"formattedPrice\": \"\", \"price\": 1, \"averageUserRatingForCurrentVersion\": 5, "
"\"userRatingCountForCurrentVersion\": -9007199254740993, \"artworkUrl100\": \"\"}]}");
        QVERIFY(response);
        QCOMPARE(response->results[0].itunesId, std::numeric_limits<qint64>::max());
        QCOMPARE(response->results[0].ratingCount, Q_INT64_C(-9007199254740993));
        QCOMPARE(response->results[0].price, 1.0);
    }

    // The comparison with zero is exact: -0.0 equals 0, but even the smallest positive double does
    // not. NaN equals nothing, so it counts as paid, as do negative prices.
    void freeIsAPriceEqualToZero_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("free");
        QTest::newRow("0") << 0.0 << true;
        QTest::newRow("-0") << -0.0 << true;
        QTest::newRow("0.99") << 0.99 << false;
        QTest::newRow("-1") << -1.0 << false;
        QTest::newRow("smallest positive") << std::numeric_limits<double>::denorm_min() << false;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false;
    }
    void freeIsAPriceEqualToZero()
    {
        QFETCH(double, price);
        QFETCH(bool, free);
        QCOMPARE(isFree(app(1, price)), free);
        // The two lists complement each other: an app is in exactly one of them, whatever its
        // price.
        QCOMPARE(freeAppsOf({app(1, price)}).size(), free ? 1 : 0);
        QCOMPARE(paidAppsOf({app(1, price)}).size(), free ? 0 : 1);
    }

    // Input 1, 2, 3, 2, 4, 5 splits into free 2, 3, 2 and paid 1, 4, 5. The repeated app 2 stays
    // twice, and the NaN price of app 4 does not get lost between the lists.
    void theSplitKeepsOrderAndDuplicates()
    {
        const QList<AppDetail> apps{app(1, 0.99), app(2, 0), app(3, -0.0), app(2, 0),
                                    app(4, std::numeric_limits<double>::quiet_NaN()), app(5, -1)};
        QCOMPARE(ids(freeAppsOf(apps)), (QList<qint64>{2, 3, 2}));
        QCOMPARE(ids(paidAppsOf(apps)), (QList<qint64>{1, 4, 5}));
    }

    void theFallbackBannerIsTheFirstDefaultApp()
    {
        QList<AppDetail> apps{app(7, 0.99, "$0.99"), app(42, 0, "Free"), app(42, 1.99, "$1.99")};
        // Two entries share identifier 42. Renaming the earlier one makes a match on the later one
        // visible.
        apps[1].title = QStringLiteral("First");
        QCOMPARE(fallbackBanner(apps, 42),
                 (bannerInfo{42, "First", "", "Free", "https://art/42", ""}));
        // An identifier that is not in the list gives no banner; the function does not settle for
        // some other app.
        QVERIFY(!fallbackBanner(apps, 99));
        QVERIFY(!fallbackBanner({}, 42));
        QCOMPARE(defaultFeaturedItunesId(), QByteArray(BuildInfo::defaultFeaturedItunesId).toLongLong());
    }

    void theRequestAsksForTheUsersCountry_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("country");
        QTest::newRow("en_US") << QLocale(QStringLiteral("en_US")) << "US";
        QTest::newRow("de_AT") << QLocale(QStringLiteral("de_AT")) << "AT";
        QTest::newRow("pt_BR") << QLocale(QStringLiteral("pt_BR")) << "BR";
        // The C locale names no country, so the request falls back to US.
        QTest::newRow("no region (C)") << QLocale::c() << "US";
    }
    void theRequestAsksForTheUsersCountry()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, country);
        QCOMPARE(storeCountry(locale), country);
        QCOMPARE(storeSearchText(QStringLiteral("store.example"), country),
                 QStringLiteral("https://store.example/search?term=brindlewick&entity=software&country=") + country);
    }

    void onlyAbsoluteUrlsAreUrls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("url");
        QTest::newRow("https") << "https://a.example/x?y=1" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("words") << "not a url" << false;
        QTest::newRow("relative") << "/path/only" << false;
        // QUrl's tolerant parsing would escape the space and accept this text, so the row holds
        // the function to a strict reading.
        QTest::newRow("space in path") << "https://a.example/x y/" << false;
    }
    void onlyAbsoluteUrlsAreUrls()
    {
        QFETCH(QString, text);
        QFETCH(bool, url);
        QCOMPARE(urlFromString(text).has_value(), url);
    }

    // Each digit is the number of filled quarters in one of five stars. A rating of 3.7 is 14.8
    // quarters, rounded to 15, which spreads as 4, 4, 4, 3, 0. 4.875 is 19.5 quarters and rounds
    // up to 20; 0.125 is half a quarter and rounds to 1. Ratings outside 0 to 5 are clamped.
    void starNamesCountFilledQuarters_data()
    {
        QTest::addColumn<double>("rating");
        QTest::addColumn<QString>("digits");  // empty: no stars
        QTest::newRow("0") << 0.0 << "00000";
        QTest::newRow("5") << 5.0 << "44444";
        QTest::newRow("3.7") << 3.7 << "44430";
        QTest::newRow("2.5") << 2.5 << "44200";
        QTest::newRow("4.875 rounds up") << 4.875 << "44444";
        QTest::newRow("0.125 rounds away from zero") << 0.125 << "10000";
        QTest::newRow("-0.125") << -0.125 << "00000";
        QTest::newRow("6") << 6.0 << "44444";
        // Four times -1e300 exceeds any 64-bit integer and yields no stars, like NaN and infinity.
        // Four times -1e18 still fits, so that rating is merely clamped to five blank stars.
        QTest::newRow("very negative") << -1e300 << "";
        QTest::newRow("-1e18") << -1e18 << "00000";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "";
    }
    void starNamesCountFilledQuarters()
    {
        QFETCH(double, rating);
        QFETCH(QString, digits);
        QStringList expected;
        for (QChar d : digits)
            expected.append(QStringLiteral("star") + d);
        QCOMPARE(XPromoView::starImageNames(rating), expected);
    }

    void rowTextsAsShown()
    {
        QCOMPARE(XPromoView::ratingCountText(0), QStringLiteral("(0)"));
        QCOMPARE(XPromoView::ratingCountText(12345), QStringLiteral("(12345)"));
        QCOMPARE(XPromoView::ratingCountText(-3), QStringLiteral("(-3)"));
        // Each occurrence of the size is replaced, in the folder as well as in the file name, and
        // the match is case-sensitive: "100X100" stays as it is.
        QCOMPARE(XPromoView::artworkString225(QStringLiteral("https://a/100x100bb/100x100.png")),
                 QStringLiteral("https://a/225x225bb/225x225.png"));
        QCOMPARE(XPromoView::artworkString225(QStringLiteral("https://a/100X100.png")),
                 QStringLiteral("https://a/100X100.png"));
    }

    // Sizes grow with the screen width, measured against 320 on a phone and 768 elsewhere. At 390
    // the factor is 1.21875, so the artwork goes from 170 to 207.1875 and the title frame from 280
    // by 32 to 341.25 by 39. The title's font size does not scale; it is 24 on a phone and 36
    // otherwise.
    void bannerGeometryScalesWithTheScreen_data()
    {
        QTest::addColumn<int>("idiom");
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<double>("artwork");
        QTest::addColumn<double>("artworkOffset");
        QTest::addColumn<QSizeF>("titleFrame");
        QTest::addColumn<double>("titleSize");
        QTest::addColumn<double>("subtitleOffset");
        QTest::newRow("phone 320") << int(Device::Idiom::Phone) << QSizeF(320, 568) << 170.0 << 25.0
                                   << QSizeF(280, 32) << 24.0 << 10.0;
        QTest::newRow("phone 390") << int(Device::Idiom::Phone) << QSizeF(390, 844) << 207.1875 << 30.46875
                                   << QSizeF(341.25, 39) << 24.0 << 12.1875;
        QTest::newRow("pad 768") << int(Device::Idiom::Pad) << QSizeF(768, 1024) << 256.0 << 30.0
                                 << QSizeF(728, 44) << 36.0 << 12.0;
        QTest::newRow("other 1024") << int(Device::Idiom::Other) << QSizeF(1024, 1366) << 256.0 * 4 / 3 << 40.0
                                    << QSizeF(728.0 * 4 / 3, 44.0 * 4 / 3) << 36.0 << 16.0;
    }
    void bannerGeometryScalesWithTheScreen()
    {
        QFETCH(int, idiom);
        QFETCH(QSizeF, screen);
        QFETCH(double, artwork);
        QFETCH(double, artworkOffset);
        QFETCH(QSizeF, titleFrame);
        QFETCH(double, titleSize);
        QFETCH(double, subtitleOffset);
        // bannerGeometry() takes no arguments and depends on the global device, so this has to
        // come first.
        Device::set(Device::Idiom(idiom), screen);
        const auto g = XPromoView::bannerGeometry();
        QCOMPARE(g.artworkSize, artwork);
        QCOMPARE(g.artworkOffset, artworkOffset);
        QCOMPARE(g.titleFrame, titleFrame);
        QCOMPARE(g.titleSize, titleSize);
        QCOMPARE(g.subtitleSize, titleSize * 0.75);
        // The title offset is negative and scales like the rest: a phone of width 390 gives -12 *
        // 390 / 320 = -14.625.
        QCOMPARE(g.titleOffset, -12.0 * screen.width() / (idiom == int(Device::Idiom::Phone) ? 320 : 768));
        QCOMPARE(g.subtitleOffset, subtitleOffset);
    }
};

QTEST_GUILESS_MAIN(XPromoRecordsTest)
#include "tst_xpromo_records.moc"
