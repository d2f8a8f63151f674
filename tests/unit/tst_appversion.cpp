/*
 * Checks how the version text is joined from two bundle entries, first with hand-made dictionaries
 * and then with the main bundle's own.
 */
#include "AppVersion.h"
#include "Bundle.h"

#include <QtTest>

class AppVersionTest : public QObject {
    Q_OBJECT

private slots:
    void fallbacks_data()
    {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<QString>("version");
        const QString shortKey = QStringLiteral("CFBundleShortVersionString");
        const QString buildKey = QStringLiteral("CFBundleVersion");
        QTest::newRow("both") << QVariantMap{{shortKey, "1.4"}, {buildKey, "7"}} << "1.4.7";
        QTest::newRow("no build") << QVariantMap{{shortKey, "1.4"}} << "1.4.yy";
        // Only a string is accepted: the number 1.4 is treated like a missing entry and gives
        // "xx", not "1.4".
        QTest::newRow("number as short version") << QVariantMap{{shortKey, 1.4}, {buildKey, "7"}} << "xx.7";
        QTest::newRow("number as build") << QVariantMap{{shortKey, "1.4"}, {buildKey, 7}} << "1.4.yy";
        QTest::newRow("empty") << QVariantMap{} << "xx.yy";
    }

    void fallbacks()
    {
        QFETCH(QVariantMap, info);
        QFETCH(QString, version);
        QCOMPARE(appVersionString(info), version);
    }

    void fromTheMainBundle()
    {
        // The bundle must hold both entries as strings. Without the build entry the left side
        // would end in "yy" and the right side in a bare dot.
        const QVariantMap info = Bundle::main().infoDictionary();
        QCOMPARE(appVersionString(), info.value(QStringLiteral("CFBundleShortVersionString")).toString() + '.'
                                         + info.value(QStringLiteral("CFBundleVersion")).toString());
    }
};

QTEST_GUILESS_MAIN(AppVersionTest)
#include "tst_appversion.moc"
