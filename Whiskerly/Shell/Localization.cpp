#include "Localization.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

namespace {
QTranslator* g_translator = nullptr;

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
};
} // namespace

bool Localization::load(const QLocale& locale)
{
    auto translator = std::make_unique<QTranslator>();
    const QString dir = QStringLiteral(":/i18n");
    const bool found = translator->load(locale, QStringLiteral("whiskerly"), QStringLiteral("_"), dir)
                       || translator->load(QStringLiteral("whiskerly_en"), dir);
    if (!found)
        return false;
    if (g_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(g_translator);
    delete g_translator;
    g_translator = translator.release();
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(g_translator);
    return true;
}

std::optional<QString> Localization::entry(const QString& key, const char* table)
{
    if (!g_translator)
        return std::nullopt;
    const QString text = g_translator->translate(table, key.toUtf8().constData());
    if (text.isNull())
        return std::nullopt;
    return text;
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
