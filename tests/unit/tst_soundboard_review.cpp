/*
 * Checks the review prompt: its texts, when it is suppressed, what its three buttons store and the
 * store page it opens. Two stored values carry the state: a flag that suppresses it for good and a
 * date that suppresses it for a day. The buttons write them, and isReviewSuppressed() reads them
 * back. The static functions under test receive no store, analytics or opener as arguments, so
 * each test sets up its fakes as locals before it calls them.
 */
#include "BuildInfo.h"
#include "Fakes.h"
#include "RecordingUrlOpener.h"
#include "ReviewAlertView.h"
#include "VirtualTime.h"

#include <QtTest>

namespace {
QDateTime at(double seconds)
{
    // The cast drops anything below a millisecond, which is as fine as QDateTime stores. A time of
    // 100.25 s becomes 100250 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
}
} // namespace

class ReviewAlertTest : public QObject {
    Q_OBJECT

private slots:
    void texts()
    {
        QCOMPARE(ReviewAlertView::title(), QString::fromUtf8("\xF0\x9F\x98\xB9\xF0\x9F\x99\x80\xF0\x9F\x98\xBB"));
        // Each of these characters lies beyond U+FFFF and takes two QChars, so the code points are
        // compared after conversion to UCS-4.
        QCOMPARE(ReviewAlertView::title().toUcs4(), QList<uint>({0x1F639, 0x1F640, 0x1F63B}));
        QCOMPARE(ReviewAlertView::message(), QStringLiteral("If you like this app, we would appreciate your review."));
        QCOMPARE(ReviewAlertView::buttonTitles(),
                 QStringList({QStringLiteral("Don't Show Again"), QStringLiteral("Ask Me Later"),
                              QString::fromUtf8("\xF0\x9F\x90\xBE Review on App Store \xF0\x9F\x90\xBE")}));
    }

    // Each row: what is stored, and the time of the check relative to T.
    void suppression_data()
    {
        QTest::addColumn<QVariant>("nag");   // invalid: absent
        QTest::addColumn<QVariant>("date");  // a double: seconds relative to T; else stored as is
        QTest::addColumn<double>("checkAt");
        QTest::addColumn<bool>("suppressed");
        const QVariant none;
        QTest::newRow("fresh") << none << none << 0.0 << false;
        // The date suppresses while less than 86400 s have passed since it: 86399 s still does,
        // 86400 s no longer.
        QTest::newRow("a day less one second") << none << QVariant(0.0) << 86399.0 << true;
        QTest::newRow("exactly a day") << none << QVariant(0.0) << 86400.0 << false;
        QTest::newRow("more than a day") << none << QVariant(0.0) << 90000.0 << false;
        QTest::newRow("just asked") << none << QVariant(0.0) << 0.0 << true;
        // A date ahead of the clock gives a negative age, which is also less than a day. Stored as
        // T + 3600 and checked at T + 90000, it is exactly 86400 s old and no longer suppresses.
        QTest::newRow("a future date") << none << QVariant(3600.0) << 0.0 << true;
        QTest::newRow("a day after a future date") << none << QVariant(3600.0) << 90000.0 << false;
        // A false flag is the same as none: the date alone decides.
        QTest::newRow("false nag, recent date") << QVariant(false) << QVariant(0.0) << 10.0 << true;
        QTest::newRow("false nag, old date") << QVariant(false) << QVariant(0.0) << 86400.0 << false;
        QTest::newRow("false nag alone") << QVariant(false) << none << 0.0 << false;
        // A true flag wins however old the date is.
        QTest::newRow("true nag, old date") << QVariant(true) << QVariant(0.0) << 200000.0 << true;
        QTest::newRow("true nag alone") << QVariant(true) << none << 0.0 << true;
        // Values of the wrong type count as absent. The integer 1 and the text "true" are not
        // converted to a flag, nor is a text or an integer read as a date.
        QTest::newRow("nag as an integer") << QVariant(qint64(1)) << none << 0.0 << false;
        QTest::newRow("nag as text") << QVariant(QStringLiteral("true")) << none << 0.0 << false;
        QTest::newRow("date as text") << none << QVariant(QStringLiteral("2026-01-01T00:00:00Z")) << 0.0 << false;
        QTest::newRow("date as an integer") << none << QVariant(qint64(1000000)) << 0.0 << false;
    }
    void suppression()
    {
        QFETCH(QVariant, nag);
        QFETCH(QVariant, date);
        QFETCH(double, checkAt);
        QFETCH(bool, suppressed);
        VirtualTime vt;
        vt.install();
        MemoryUserDefaults defaults;
        const double t = vt.now();
        // An invalid QVariant marks an absent value, so the key must not be written at all.
        if (nag.isValid())
            defaults.set(clearReviewNagKey, nag);
        // Only a double is turned into a date relative to now. The integer row has another type
        // and reaches the store unchanged, as that case needs.
        if (date.typeId() == QMetaType::Double)
            defaults.set(askMeLaterDateKey, at(t + date.toDouble()));
        else if (date.isValid())
            defaults.set(askMeLaterDateKey, date);
        vt.advance(checkAt);
        QCOMPARE(ReviewAlertView::isReviewSuppressed(), suppressed);
        QCOMPARE(defaults.values.value(clearReviewNagKey), nag);  // reading changes nothing
    }

    void eachButtonCloses_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("storedKeys");
        QTest::addColumn<int>("urlsOpened");
        // The button numbers follow the order of buttonTitles(). Reviewing sets the same flag as
        // "Don't Show Again", so someone who has gone to the store page isn't asked again.
        QTest::newRow("Don't Show Again") << 0 << QStringList{clearReviewNagKey} << 0;
        QTest::newRow("Ask Me Later") << 1 << QStringList{askMeLaterDateKey} << 0;
        QTest::newRow("Review") << 2 << QStringList{clearReviewNagKey} << 1;
    }
    void eachButtonCloses()
    {
        QFETCH(int, button);
        QFETCH(QStringList, storedKeys);
        QFETCH(int, urlsOpened);
        VirtualTime vt;
        vt.install();
        MemoryUserDefaults defaults;
        RecordingAnalytics analytics;
        RecordingUrlOpener opener;
        bool presented = true;
        // The binding writes through to the local variable, which is how the test sees that the
        // alert closed itself.
        ReviewAlertView alert(Binding<bool>::constant(presented));
        QVERIFY(alert.isPresented());
        alert.chooseButton(button);
        QVERIFY(!presented);
        // Compares the full list of keys, so a button that stored anything extra would fail.
        QCOMPARE(defaults.values.keys(), storedKeys);
        QCOMPARE(opener.opened.size(), urlsOpened);
        // Whichever button was chosen, the prompt is suppressed right afterwards, be it by the
        // flag or by a date of age zero.
        QVERIFY(ReviewAlertView::isReviewSuppressed());
    }

    void askMeLaterStoresNowAndReplaces()
    {
        VirtualTime vt;
        vt.install();
        MemoryUserDefaults defaults;
        bool presented = true;
        ReviewAlertView alert(Binding<bool>::constant(presented));
        alert.askMeLater();
        // The quarter second shows that the stored date keeps fractions, and that the second call
        // replaces the first date.
        vt.advance(100.25);
        alert.askMeLater();
        const QVariant stored = defaults.values.value(askMeLaterDateKey);
        QCOMPARE(stored.typeId(), int(QMetaType::QDateTime));
        QCOMPARE(stored.toDateTime(), at(vt.now()));
        // Two QDateTimes are equal when they name the same instant, whatever their time zone, so
        // UTC is checked separately.
        QCOMPARE(stored.toDateTime().timeSpec(), Qt::UTC);
    }

    void reviewActionEvent_data()
    {
        QTest::addColumn<QVariant>("launchCount");
        QTest::addColumn<qint64>("sent");
        // The event goes out even without a usable count and then carries 0. The text "5" is not
        // converted, so it gives 0 as well.
        QTest::newRow("absent") << QVariant() << qint64(0);
        QTest::newRow("stored 5") << QVariant(qint64(5)) << qint64(5);
        QTest::newRow("not an integer") << QVariant(QStringLiteral("5")) << qint64(0);
    }
    void reviewActionEvent()
    {
        QFETCH(QVariant, launchCount);
        QFETCH(qint64, sent);
        MemoryUserDefaults defaults;
        RecordingAnalytics analytics;
        RecordingUrlOpener opener;
        if (launchCount.isValid())
            defaults.set(launchCountKey, launchCount);
        // Called without arguments, it takes the host and the id from BuildInfo, as the expected
        // address shows.
        ReviewAlertView::reviewApp();
        QCOMPARE(opener.opened,
                 QList<QUrl>({QUrl(QStringLiteral("https://%1/app/id%2")
                                       .arg(QString::fromUtf8(BuildInfo::storeWebHost),
                                            QString::fromUtf8(BuildInfo::appStoreId)))}));
        QCOMPARE(defaults.values.value(clearReviewNagKey), QVariant(true));
        QCOMPARE(analytics.events.size(), 1);
        QCOMPARE(analytics.events[0].first, QStringLiteral("reviewApp"));
        QCOMPARE(analytics.events[0].second.keys(), QStringList{QStringLiteral("launchCount")});
        const QVariant n = analytics.events[0].second.value(QStringLiteral("launchCount"));
        // Fixes the type too, since toLongLong() would also convert an int or a text.
        QCOMPARE(n.typeId(), int(QMetaType::LongLong));
        QCOMPARE(n.toLongLong(), sent);
    }

    void reviewUrl()
    {
        QCOMPARE(ReviewAlertView::reviewUrl(QStringLiteral("apps.example.com"), QStringLiteral("1234567890")),
                 QUrl(QStringLiteral("https://apps.example.com/app/id1234567890")));
        QCOMPARE(ReviewAlertView::reviewUrl(QStringLiteral("apps.example.com"), QStringLiteral("42")).path(),
                 QStringLiteral("/app/id42"));
        // A host with a space or an empty host gives an invalid QUrl, which reviewApp() relies on
        // to notice that there is no page to open.
        QVERIFY(!ReviewAlertView::reviewUrl(QStringLiteral("bad host"), QStringLiteral("1")).isValid());
        QVERIFY(!ReviewAlertView::reviewUrl(QString(), QStringLiteral("1")).isValid());
    }

    void noUrlNoReview()
    {
        MemoryUserDefaults defaults;
        RecordingAnalytics analytics;
        RecordingUrlOpener opener;
        // Without a valid address nothing happens at all: no flag, no page, no event. As the flag
        // stays unset, the prompt can still come up later.
        ReviewAlertView::reviewApp(QStringLiteral("bad host"), QStringLiteral("1"));
        QVERIFY(defaults.values.isEmpty());
        QVERIFY(opener.opened.isEmpty());
        QVERIFY(analytics.events.isEmpty());
        QVERIFY(!ReviewAlertView::isReviewSuppressed());
    }
};

// Runs the tests on a QCoreApplication, without a GUI. The moc include that follows is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(ReviewAlertTest)
#include "tst_soundboard_review.moc"
