/*
 * Decodes the store's search reply into app records and splits them into free and paid ones.
 * Decoding is strict: small typed readers return nothing on a missing key or a wrong type,
 * decodeApp needs all of its fields, and decodeResponse gives up at the first bad element, so
 * callers get a complete list or none. The rest builds the search request, checks URLs and picks a
 * fallback banner from the decoded list.
 */
#include "AppDetail.h"

#include "BannerInfo.h"
#include "BuildInfo.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cmath>

namespace {
std::optional<QString> stringField(const QJsonObject& object, const char* key)
{
    // A missing key yields an undefined value, which fails the type test just as null does.
    const QJsonValue v = object.value(QLatin1String(key));
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<double> numberField(const QJsonObject& object, const char* key)
{
    const QJsonValue v = object.value(QLatin1String(key));
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

std::optional<qint64> integerField(const QJsonObject& object, const char* key)
{
    const QJsonValue v = object.value(QLatin1String(key));
    if (!v.isDouble())
        return std::nullopt;
    // Integers within range keep every digit; a number written with a fraction or an exponent
    // counts only when it is whole and fits.
    const QCborValue cbor = QCborValue::fromJsonValue(v);
    if (cbor.isInteger())
        return cbor.toInteger();
    const double d = v.toDouble();
    constexpr double limit = 9223372036854775808.0;  // 2^63
    // The upper bound excludes 2^63 itself, which does not fit in a qint64, while -2^63 does fit
    // and passes. 5.5 fails the truncation test. Converting an out-of-range double would be
    // undefined behaviour, so the test comes first.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -limit || d >= limit)
        return std::nullopt;
    return qint64(d);
}

std::optional<AppDetail> decodeApp(const QJsonValue& element)
{
    if (!element.isObject())
        return std::nullopt;
    const QJsonObject o = element.toObject();
    const auto itunesId = integerField(o, "trackId");
    const auto title = stringField(o, "trackName");
    const auto genreName = stringField(o, "primaryGenreName");
    const auto formattedPrice = stringField(o, "formattedPrice");
    const auto price = numberField(o, "price");
    const auto rating = numberField(o, "averageUserRatingForCurrentVersion");
    const auto ratingCount = integerField(o, "userRatingCountForCurrentVersion");
    const auto artworkString = stringField(o, "artworkUrl100");
    if (!itunesId || !title || !genreName || !formattedPrice || !price || !rating || !ratingCount || !artworkString)
        return std::nullopt;
    // Filled by position: the order has to follow the members of AppDetail, where a swap of two
    // neighbours of the same type would still compile.
    return AppDetail{*itunesId, *title, *genreName, *formattedPrice, *price, *rating, *ratingCount, *artworkString};
}
} // namespace

std::optional<Response> decodeResponse(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // An empty array is a valid reply without apps; a missing key is not.
    const QJsonValue results = document.object().value(QLatin1String("results"));
    if (!results.isArray())
        return std::nullopt;
    Response response;
    for (const QJsonValue& element : results.toArray()) {
        auto app = decodeApp(element);
        if (!app)
            return std::nullopt;
        response.results.append(std::move(*app));
    }
    return response;
}

QString storeCountry(const QLocale& locale)
{
    if (locale.territory() == QLocale::AnyTerritory)
        return QStringLiteral("US");
    return QLocale::territoryToCode(locale.territory());
}

QString storeSearchText(const QString& storeWebHost, const QString& country)
{
    // The country is appended without any escaping, which suits the short codes that storeCountry
    // returns.
    return QStringLiteral("https://") + storeWebHost + QStringLiteral("/search?term=brindlewick&entity=software&country=")
           + country;
}

std::optional<QUrl> urlFromString(const QString& text)
{
    // Strict mode refuses malformed text instead of repairing it. A relative reference such as
    // "search" is still valid to QUrl, hence the test for a scheme.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

bool isFree(const AppDetail& app)
{
    return app.price == 0.0;  // false for NaN, true for -0
}

QList<AppDetail> freeAppsOf(const QList<AppDetail>& apps)
{
    QList<AppDetail> free;
    for (const AppDetail& app : apps) {
        if (isFree(app))
            free.append(app);
    }
    return free;
}

QList<AppDetail> paidAppsOf(const QList<AppDetail>& apps)
{
    QList<AppDetail> paid;
    for (const AppDetail& app : apps) {
        if (!isFree(app))
            paid.append(app);
    }
    return paid;
}

std::optional<Catalogue> decodeCatalogue(const QByteArray& body)
{
    auto response = decodeResponse(body);
    if (!response)
        return std::nullopt;
    Catalogue catalogue;
    catalogue.freeApps = freeAppsOf(response->results);
    catalogue.paidApps = paidAppsOf(response->results);
    // Has to come after both splits, because the move empties the list they read.
    catalogue.appDetails = std::move(response->results);
    return catalogue;
}

std::optional<bannerInfo> fallbackBanner(const QList<AppDetail>& apps, qint64 defaultId)
{
    // The first match wins if an identifier appears twice. The two banner texts that an AppDetail
    // cannot supply stay empty.
    for (const AppDetail& app : apps) {
        if (app.itunesId == defaultId)
            return bannerInfo{defaultId, app.title, QString(), app.formattedPrice, app.artworkString, QString()};
    }
    return std::nullopt;
}

qint64 defaultFeaturedItunesId()
{
    // Text that is not a whole number gives 0 rather than an error.
    return QByteArray(BuildInfo::defaultFeaturedItunesId).toLongLong();
}
