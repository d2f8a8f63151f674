/*
 * Finds the featured banner in two chained requests: a folder list, then the texts of one folder
 * drawn at random. The functions in BannerLoader do the checking and text work without any
 * network, and getObject joins them to HttpClient and the executor. Each step hands an empty
 * optional on when its input does not fit, so a failure at any point ends in one call of done with
 * no banner. The caller's random source, client and executor are held by reference across the
 * requests and must outlive the load.
 */
#include "BannerInfo.h"

#include "BuildInfo.h"
#include "Console.h"
#include "Executor.h"
#include "HttpClient.h"
#include "Localization.h"
#include "Logging.h"
#include "RandomSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <memory>

namespace BannerLoader {

// The two kinds of failure stay apart because the caller prints a ParseError but only logs a wrong
// shape. An empty body is a ParseError, while "[1]" is valid JSON and gives an empty optional.
std::variant<std::optional<QJsonObject>, ParseError> parseObject(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return ParseError{error.errorString()};
    if (!document.isObject())
        return std::optional<QJsonObject>();
    return std::optional<QJsonObject>(document.object());
}

// The list is taken whole or not at all: one element that is not a string rejects it. A missing
// key reads as an undefined value, which is not an array, and is rejected the same way.
std::optional<QStringList> folders(const QJsonObject& object)
{
    const QJsonValue value = object.value(QLatin1String("folders"));
    if (!value.isArray())
        return std::nullopt;
    QStringList names;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        names.append(element.toString());
    }
    // fetchBannerInfo draws an index up to size - 1, so an empty list must not get through.
    if (names.isEmpty())
        return std::nullopt;
    return names;
}

QString folderListText(const QString& host)
{
    return QStringLiteral("https://") + host + QStringLiteral("/xpromo/folders.txt");
}

// The result ends in a slash, so callers append bare file names such as "titles.txt" or
// "icon.png". Folder "a" gives a path of "/xpromo/a/".
QString folderBase(const QString& host, const QString& folder)
{
    return QStringLiteral("https://") + host + QStringLiteral("/xpromo/") + folder + QLatin1Char('/');
}

// Portuguese maps to "pt-br" whatever the region. Chinese with script "Hans" gives "zh-Hans", and
// without a script plain "zh". The script keeps the letter case it came in, and the look-up in
// titles is case-sensitive.
std::optional<QString> languageKey(const QString& c, const QString& script)
{
    if (c.isEmpty())
        return std::nullopt;
    if (c == QLatin1String("pt"))
        return c + QStringLiteral("-br");
    if (c == QLatin1String("zh"))
        return script.isEmpty() ? c : QStringLiteral("zh-") + script;
    return c;
}

std::optional<QString> languageKey(const QLocale& locale)
{
    const QLocale::Language language = locale.language();
    // These two values stand for no real language, so there is no key to look for.
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return std::nullopt;
    const QString script = locale.script() == QLocale::AnyScript ? QString() : QLocale::scriptToCode(locale.script());
    return languageKey(QLocale::languageToCode(language), script);
}

// A missing member and one of another type are treated alike, because value() gives an undefined
// value for a missing key. Empty strings pass, and further members are ignored.
std::optional<Entry> entry(const QJsonObject& titles, const QString& key)
{
    const QJsonValue value = titles.value(key);
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject e = value.toObject();
    const QJsonValue title = e.value(QLatin1String("title"));
    if (!title.isString())
        return std::nullopt;
    const QJsonValue subtitle = e.value(QLatin1String("subtitle"));
    if (!subtitle.isString())
        return std::nullopt;
    const QJsonValue url = e.value(QLatin1String("url"));
    if (!url.isString())
        return std::nullopt;
    return Entry{title.toString(), subtitle.toString(), url.toString()};
}

// For a path "/app/id123.html" the last component is "id123.html", the extension goes, the "id"
// goes, and "123" is read as 123.
std::optional<qint64> itunesId(const QString& storePageUrl)
{
    const auto url = urlFromString(storePageUrl);
    if (!url)
        return std::nullopt;
    // The last path component without its extension.
    QString path = url->path(QUrl::FullyDecoded);
    // Without this a trailing slash would leave an empty last component. The size check keeps a
    // lone "/" from being cut to nothing.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    // A dot at the very start or end begins no extension and stays, so "id12." still holds its dot
    // and is refused by decimalInteger.
    if (dot > 0 && dot < last.size() - 1)
        last.truncate(dot);
    last.replace(QStringLiteral("id"), QString());  // one pass from the left
    if (last.isEmpty())
        return std::nullopt;
    return decimalInteger(last);
}

std::optional<qint64> decimalInteger(const QString& text)
{
    // An optional sign, then digits to the very end: nothing before, nothing after (no line break,
    // no space, which a regular expression's "$" or toLongLong would let through).
    const qsizetype first = (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) ? 1 : 0;
    // Catches both the empty text and a sign standing alone.
    if (text.size() == first)
        return std::nullopt;
    for (qsizetype i = first; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    // The characters are already known to be good here, so a failure means the number does not
    // fit: 9223372036854775807 passes, one more does not.
    if (!ok)
        return std::nullopt;
    return n;
}

// Duplicates are settled by list order. The dashes are the same placeholder that the panel shows
// while it has no banner.
QString priceOf(const QList<AppDetail>& apps, qint64 id)
{
    for (const AppDetail& app : apps) {
        if (app.itunesId == id)
            return app.formattedPrice;
    }
    return QStringLiteral("---");
}

// The base must end in a slash, as folderBase makes it, since the picture names are joined on
// directly.
bannerInfo make(const Entry& e, qint64 id, const QString& price, const QString& base)
{
    return {id, e.title, e.subtitle, price, base + QStringLiteral("icon.png"), base + QStringLiteral("pixel.gif")};
}

} // namespace BannerLoader

namespace {
using namespace BannerLoader;

// GETs `text` and hands on the parsed object; a failed GET or a body that is not JSON prints its
// error; every failure ends the loader with no banner. The body is parsed off the main thread;
// `next` runs on the main queue.
void getObject(HttpClient& http, Executor& executor, const QString& text, const BannerCompletion& done,
               const std::function<void(std::shared_ptr<HttpRequest>)>& onRequest,
               std::function<void(const QJsonObject&)> next)
{
    // This failure calls done before getObject returns, and onRequest is then not called at all.
    const auto url = urlFromString(text);
    if (!url) {
        done(std::nullopt);
        return;
    }
    // The executor is captured by reference and used when the reply arrives, while done and next
    // are held by value because the caller's frame is gone by then.
    auto request = http.get(*url, HttpClient::documentLimit, [&executor, done, next = std::move(next)](const HttpResult& result) {
        if (!result.replied) {
            Console::print(result.errorDescription);
            done(std::nullopt);
            return;
        }
        // The body is copied into the job, since the result is only a reference passed to this
        // callback.
        runThenOnMain(
            executor, [body = result.body] { return parseObject(body); },
            [done, next](const std::variant<std::optional<QJsonObject>, ParseError>& parsed) {
                if (const auto* error = std::get_if<ParseError>(&parsed)) {
                    Console::print(error->description);
                    done(std::nullopt);
                    return;
                }
                const auto& object = std::get<std::optional<QJsonObject>>(parsed);
                if (!object) {
                    qCInfo(lcXPromo) << "a banner file is JSON but not an object: no banner";
                    done(std::nullopt);
                    return;
                }
                next(*object);
            });
    });
    // The second request reports through the same callback as the first, so the owner gets a fresh
    // handle for each stage.
    if (onRequest)
        onRequest(std::move(request));
}
} // namespace

void fetchBannerInfo(const QList<AppDetail>& appDetails, HttpClient& http, RandomSource& random, Executor& executor,
                     BannerCompletion done, std::function<void(std::shared_ptr<HttpRequest>)> onRequest)
{
    const QString host = QString::fromLatin1(BuildInfo::publisherWebHost);
    getObject(http, executor, folderListText(host), done, onRequest,
              [appDetails, &http, &random, &executor, done, onRequest, host](const QJsonObject& list) {
                  const auto names = folders(list);
                  if (!names) {
                      qCInfo(lcXPromo) << "the folder list names no folder: no banner";
                      done(std::nullopt);
                      return;
                  }
                  // The list holds at least one name, so the upper bound is 0 or more. With three
                  // folders the draw is from 0 to 2.
                  const QString folder = names->at(qsizetype(random.uniform(0, names->size() - 1)));
                  const QString base = folderBase(host, folder);
                  getObject(http, executor, base + QStringLiteral("titles.txt"), done, onRequest,
                            [appDetails, done, base](const QJsonObject& titles) {
                                // Each step runs only if the one before gave a value, so the
                                // single test of id covers a missing key, a missing entry and an
                                // unusable store URL. Past that test both e and id can be
                                // dereferenced.
                                const auto key = languageKey();
                                const auto e = key ? entry(titles, *key) : std::nullopt;
                                const auto id = e ? itunesId(e->url) : std::nullopt;
                                if (!id) {
                                    qCInfo(lcXPromo).noquote() << base + QStringLiteral("titles.txt")
                                                               << "gives no banner for the language"
                                                               << key.value_or(QStringLiteral("(none)"));
                                    done(std::nullopt);
                                    return;
                                }
                                qCDebug(lcXPromo).noquote() << "the banner from" << base;
                                done(make(*e, *id, priceOf(appDetails, *id), base));
                            });
              });
}

// A result equal to the key counts as no entry. A default table that translates a key to itself
// therefore also falls through to the panel's table, and if that has none either, the key comes
// back as the text.
QString localizedString(const QString& key, const std::function<QString(const QString&, const char*)>& lookup)
{
    const QString r = lookup(key, nullptr);
    if (r != key)
        return r;
    return lookup(key, xpromoTable);
}

QString localizedString(const QString& key)
{
    return localizedString(key, [](const QString& k, const char* table) {
        return table ? localized(k, table) : localized(k);
    });
}
