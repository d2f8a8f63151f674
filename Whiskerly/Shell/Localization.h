#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The app's string tables (Qt Linguist files compiled into the app). A text the app shows is a
// key; a table gives its translation, and a key without an entry shows as written.
//
// Whiskerly/i18n/whiskerly_<language>.ts (the default table) and xpromolocalizable_<language>.ts
// (the cross-promotion panel's "XPromoLocalizable") are compiled by qt_add_translations into :/i18n/*.qm;
// a table is a Linguist context ("Localizable" is the default one). main() calls load() once,
// then screens call localized(key). Adding a language: add its .ts file to qt_add_translations.
// New keys go in appKeys' list too, so that lupdate keeps them.
namespace Localization {
// The default table.
inline constexpr const char* defaultTable = "Localizable";

// Loads the tables for `locale`, falling back to English; call once at start-up, before any
// lookup. Returns whether a table was found.
bool load(const QLocale& locale = QLocale());

// The entry for `key` in `table`, or nothing when the table has none.
std::optional<QString> entry(const QString& key, const char* table = defaultTable);

// Every key of the default table that the app's screens show.
QStringList appKeys();
} // namespace Localization

// The translation of `key` from `table`, or `key` itself when there is none.
QString localized(const QString& key, const char* table = Localization::defaultTable);
