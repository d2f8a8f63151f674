#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

struct bannerInfo;

// One app of the store's search reply.
struct AppDetail {
    qint64 itunesId = 0;      // "trackId"
    QString title;            // "trackName"
    QString genreName;        // "primaryGenreName"
    QString formattedPrice;   // "formattedPrice"
    double price = 0;         // "price"
    double rating = 0;        // "averageUserRatingForCurrentVersion"
    qint64 ratingCount = 0;   // "userRatingCountForCurrentVersion"
    QString artworkString;    // "artworkUrl100", kept as text

    bool operator==(const AppDetail&) const = default;
};

// The whole search reply.
struct Response {
    QList<AppDetail> results;
};

// All or nothing: every element must carry all eight keys with values of their JSON types (null is a
// wrong type, an integer serves for a number, a whole number written as 5.0 serves for an integer);
// other keys are ignored. Anything else gives no reply at all.
std::optional<Response> decodeResponse(const QByteArray& body);

// The country of the store front: the locale's region code, "US" when it has none.
QString storeCountry(const QLocale& locale = QLocale());

// The search request as text, exactly as it is sent.
QString storeSearchText(const QString& storeWebHost, const QString& country);

// A URL from text, or none when the text is no absolute URL.
std::optional<QUrl> urlFromString(const QString& text);

// Free apps are those whose price equals 0 (-0 included); every other price, NaN too, is paid.
// Both keep the reply's order.
bool isFree(const AppDetail& app);
QList<AppDetail> freeAppsOf(const QList<AppDetail>& apps);
QList<AppDetail> paidAppsOf(const QList<AppDetail>& apps);

// A decoded reply with its split: every app, the free ones and the paid ones, each in reply order.
struct Catalogue {
    QList<AppDetail> appDetails;
    QList<AppDetail> freeApps;
    QList<AppDetail> paidApps;
};
// The decode and the split in one step, as the load runs it off the main thread.
std::optional<Catalogue> decodeCatalogue(const QByteArray& body);

// The banner made from the first listed app with the default featured identifier, when there is one.
std::optional<bannerInfo> fallbackBanner(const QList<AppDetail>& apps, qint64 defaultFeaturedItunesId);

// The build's default featured app.
qint64 defaultFeaturedItunesId();
