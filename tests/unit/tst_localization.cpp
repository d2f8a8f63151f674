/*
 * Checks that each app text has an English entry equal to its key, even for a locale without a
 * table, and that a key without an entry is shown as written. Localization::load comes first,
 * since the lookups read what it loaded.
 */
#include "Localization.h"

#include <QtTest>

class LocalizationTest : public QObject {
    Q_OBJECT

private slots:
    void everyAppTextHasAnEnglishEntry_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("no table of its own: English") << "de_DE";
    }

    void everyAppTextHasAnEnglishEntry()
    {
        QFETCH(QString, locale);
        QVERIFY(Localization::load(QLocale(locale)));
        const QStringList keys = Localization::appKeys();
        QVERIFY(keys.contains(QStringLiteral(" \U0001F43E")));
        QVERIFY(keys.contains(QStringLiteral("\U0001F639\U0001F640\U0001F63B")));
        for (const QString& key : keys) {
            // localized() alone proves nothing here, as it also returns the key on a miss; entry()
            // tells a real match from that fallback.
            QCOMPARE(Localization::entry(key), std::optional<QString>(key));
            QCOMPARE(localized(key), key);
        }
    }

    void aKeyWithoutEntryShowsAsWritten()
    {
        QVERIFY(Localization::load(QLocale(QStringLiteral("en_US"))));
        QVERIFY(!Localization::entry(QStringLiteral("Not In The Table")));
        QCOMPARE(localized(QStringLiteral("Not In The Table")), QStringLiteral("Not In The Table"));
        // The second argument picks another table, and a miss there falls back to the key too.
        QVERIFY(!Localization::entry(QStringLiteral("No Speech Detected"), "XPromoLocalizable"));
        QCOMPARE(localized(QStringLiteral("No Speech Detected"), "XPromoLocalizable"),
                 QStringLiteral("No Speech Detected"));
    }
};

QTEST_GUILESS_MAIN(LocalizationTest)
#include "tst_localization.moc"
