// The banner loader's two files and its identifier rule: any body read as "folders.txt" and as
// "titles.txt" gives a banner or none without harm, and the store identifier is exactly the
// decimal rule's: an optional sign, digits and nothing else, within 64 bits.
#include "BannerInfo.h"
#include "FuzzCheck.h"

#include <QStringList>

#include <charconv>
#include <string>

namespace {
// The rule written another way, for comparison: the characters checked one by one, then
// std::from_chars over the whole text.
std::optional<qint64> referenceDecimal(const QString& text)
{
    const std::string s = text.toStdString();
    if (qsizetype(s.size()) != text.size())
        return std::nullopt;  // not ASCII, so not only digits
    const bool signed_ = !s.empty() && (s[0] == '+' || s[0] == '-');
    const size_t digits = signed_ ? 1 : 0;
    if (digits == s.size())
        return std::nullopt;
    for (size_t i = digits; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
    }
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);  // from_chars reads a minus, not a plus
    qint64 value = 0;
    const auto [end, error] = std::from_chars(first, s.data() + s.size(), value, 10);
    if (error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

void checkIdentifier(const QString& url)
{
    const auto id = BannerLoader::itunesId(url);
    if (id)
        FUZZ_CHECK(BannerLoader::decimalInteger(QString::number(*id)) == id);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(body);
    FUZZ_CHECK(BannerLoader::decimalInteger(text) == referenceDecimal(text));
    checkIdentifier(text);

    const auto parsed = BannerLoader::parseObject(body);
    const auto* object = std::get_if<std::optional<QJsonObject>>(&parsed);
    if (!object || !*object)
        return 0;
    // As the folder list.
    if (const auto folders = BannerLoader::folders(**object)) {
        FUZZ_CHECK(!folders->isEmpty());
        for (const QString& folder : *folders)
            urlFromString(BannerLoader::folderBase(QStringLiteral("www.brindlewick.com"), folder) + QStringLiteral("titles.txt"));
    }
    // As the banner texts, in every language the loader may ask for.
    for (const auto& [code, script] : {std::pair{"en", ""}, {"pt", "Latn"}, {"zh", "Hans"}, {"zh", "Hant"}, {"zh", ""}, {"", ""}}) {
        const auto key = BannerLoader::languageKey(QString::fromLatin1(code), QString::fromLatin1(script));
        if (!key)
            continue;
        const auto entry = BannerLoader::entry(**object, *key);
        if (!entry)
            continue;
        checkIdentifier(entry->url);
        if (const auto id = BannerLoader::itunesId(entry->url)) {
            const bannerInfo banner = BannerLoader::make(*entry, *id, BannerLoader::priceOf({}, *id), QStringLiteral("https://p/x/"));
            FUZZ_CHECK(banner.title == entry->title && banner.formattedPrice == QStringLiteral("---"));
        }
    }
    return 0;
}
