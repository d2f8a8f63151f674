/*
 * Loads a translator for each table file and answers lookups from that list. load() replaces the
 * whole list at once, entry() searches it in order, and localized() falls back to the key itself,
 * so a screen has a text to show even before loading or after a failed load. The list is shared
 * and has no lock.
 */
#include "Localization.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {
// One translator per string-table file: the default table's and the cross-promotion panel's, freed
// at exit.
std::vector<std::unique_ptr<QTranslator>> g_translators;
const char* const tableFiles[] = {"whiskerly", "xpromolocalizable"};

// The keys of the default table, marked for lupdate.
const char* const appKeyTexts[] = {
    // the no-speech alert
    QT_TRANSLATE_NOOP("Localizable", "No Speech Detected"),
    QT_TRANSLATE_NOOP("Localizable", "Please try again."),
    QT_TRANSLATE_NOOP("Localizable", "😿"),
    // the review prompt
    QT_TRANSLATE_NOOP("Localizable", "😹🙀😻"),
    QT_TRANSLATE_NOOP("Localizable", "If you like this app, we would appreciate your review."),
    QT_TRANSLATE_NOOP("Localizable", "Don't Show Again"),
    QT_TRANSLATE_NOOP("Localizable", "Ask Me Later"),
    QT_TRANSLATE_NOOP("Localizable", "🐾 "),
    QT_TRANSLATE_NOOP("Localizable", "Review on App Store"),
    QT_TRANSLATE_NOOP("Localizable", " 🐾"),
    // the cross-promotion panel's header bar
    QT_TRANSLATE_NOOP("Localizable", "Paid"),
    QT_TRANSLATE_NOOP("Localizable", "Free"),
};
} // namespace

bool Localization::load(const QLocale& locale)
{
    std::vector<std::unique_ptr<QTranslator>> loaded;
    const QString dir = QStringLiteral(":/i18n");
    for (const char* file : tableFiles) {
        auto translator = std::make_unique<QTranslator>();
        const QString name = QString::fromLatin1(file);
        // The locale's own languages are tried first, then English: with no file for the locale,
        // "whiskerly" loads "whiskerly_en". A file that fails both ways is left out without
        // stopping the other.
        if (translator->load(locale, name, QStringLiteral("_"), dir)
            || translator->load(name + QStringLiteral("_en"), dir))
            loaded.push_back(std::move(translator));
    }
    // Nothing found leaves the tables of an earlier load in use.
    if (loaded.empty())
        return false;
    // A translator removes itself from the application when it is deleted.
    g_translators = std::move(loaded);
    // Without an application object the installing is skipped, but entry() still works because it
    // asks the translators directly.
    if (QCoreApplication::instance()) {
        for (const auto& translator : g_translators)
            QCoreApplication::installTranslator(translator.get());
    }
    return true;
}

std::optional<QString> Localization::entry(const QString& key, const char* table)
{
    const QByteArray source = key.toUtf8();
    for (const auto& translator : g_translators) {
        const QString text = translator->translate(table, source.constData());
        // A null text means this file has no such key in that table, so the next one is asked; an
        // empty text that is not null counts as an entry.
        if (!text.isNull())
            return text;
    }
    return std::nullopt;
}

QStringList Localization::appKeys()
{
    QStringList keys;
    for (const char* text : appKeyTexts)
        keys.append(QString::fromUtf8(text));
    return keys;
}

QString localized(const QString& key, const char* table)
{
    return Localization::entry(key, table).value_or(key);
}
