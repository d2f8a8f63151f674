#pragma once

#include "AppDetail.h"

#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

class Executor;
class HttpClient;
class RandomSource;

// The featured banner: one of the publisher's apps, chosen on the publisher's web host.
struct bannerInfo {
    qint64 itunesId = 0;
    QString title;
    QString subtitle;
    QString formattedPrice;
    QString artworkString;   // the banner picture's URL
    QString trackingString;  // the tracking pixel's URL

    bool operator==(const bannerInfo&) const = default;
};

// The steps of the banner loader, each on its own so that its rules can be checked.
namespace BannerLoader {
// A body that is not JSON; its text is the parser's description, which the loader prints.
struct ParseError {
    QString description;
};

// The parsed body: an object, a value of another shape (nullopt), or a parse error.
std::variant<std::optional<QJsonObject>, ParseError> parseObject(const QByteArray& body);

// "folders.txt": the non-empty list of folder names, or none for any other shape.
std::optional<QStringList> folders(const QJsonObject& object);

QString folderListText(const QString& publisherWebHost);
QString folderBase(const QString& publisherWebHost, const QString& folder);

// The key under which "titles.txt" holds the user's texts: "pt-br" for Portuguese, "zh-" + the
// script for Chinese with a script, else the bare language code; none without a language code.
std::optional<QString> languageKey(const QString& languageCode, const QString& scriptCode);
std::optional<QString> languageKey(const QLocale& locale = QLocale());

struct Entry {
    QString title;
    QString subtitle;
    QString url;
};
// The entry for `key` when it is an object holding "title", "subtitle" and "url" as strings.
std::optional<Entry> entry(const QJsonObject& titles, const QString& key);

// The store identifier in a store page URL whose last path component is "id" + digits (an
// extension allowed); none for any other text.
std::optional<qint64> itunesId(const QString& storePageUrl);
// An optional "+" or "-", then one or more digits 0-9 and nothing else, within 64 bits.
std::optional<qint64> decimalInteger(const QString& text);

// The formatted price of the first listed app with that identifier, else "---".
QString priceOf(const QList<AppDetail>& apps, qint64 itunesId);

bannerInfo make(const Entry& entry, qint64 itunesId, const QString& price, const QString& base);
} // namespace BannerLoader

// Reads the publisher's folder list, picks a folder at random, reads its texts in the user's language
// and answers with the banner, or none after any failure (printing the error of a failed GET or of a
// body that is not JSON). Asynchronous: the files are parsed on `executor`, off the main thread, and
// `done` runs once, on the main thread. `onRequest` receives each request in flight, so that its
// owner can cancel it.
using BannerCompletion = std::function<void(std::optional<bannerInfo>)>;
void fetchBannerInfo(const QList<AppDetail>& appDetails, HttpClient& http, RandomSource& random, Executor& executor,
                     BannerCompletion done,
                     std::function<void(std::shared_ptr<class HttpRequest>)> onRequest = {});

// The panel's texts: the default table's entry, else the one of "XPromoLocalizable", else the key.
QString localizedString(const QString& key);
// The rule itself, over any look-up (key, table) that gives the key back when it has no entry.
QString localizedString(const QString& key, const std::function<QString(const QString&, const char*)>& lookup);

inline constexpr const char* xpromoTable = "XPromoLocalizable";
