/*
 * Drives a TopRowView on in-memory settings, a fake HTTP client and virtual time, and checks where
 * its two buttons sit, what they open, and how scene phases change the stored launch count and
 * cross-promotion mark. Each test builds a fresh Row, calls the view's methods directly, then
 * reads the view's state and the settings left behind. The phase table checks one change at a
 * time, while aLifeOfLaunches carries the same settings through a sequence. A test that depends on
 * the layout has to set the device before it builds its Row.
 */
#include "Canvas.h"
#include "Device.h"
#include "FakeAudio.h"
#include "FakeNetwork.h"
#include "Fakes.h"
#include "TopRowView.h"

#include <QtTest>

namespace {
// A top row on fakes, with the panel's network answering nothing.
struct Row {
    // Members are destroyed in reverse order, so `row`, declared last, goes before the settings,
    // clock and fakes it was built on.
    VirtualTime time;
    MemoryUserDefaults defaults;
    FakeHttpClient http;
    RecordingStoreSheet sheet;
    ScriptedRandom random;
    ConsoleCapture console;
    // The view writes here through the binding made in the constructor, so the flag has to outlive
    // `row`.
    bool noticeIsShowing = false;
    std::unique_ptr<TopRowView> row;

    Row()
    {
        // Virtual time and the fake platform go in before the view exists, so that its
        // construction already runs on them.
        time.install();
        CrossPromoPlatform::setShared({&http, &sheet, &random});
        row = std::make_unique<TopRowView>(Binding<bool>::constant(noticeIsShowing));
    }
    // The shared platform holds pointers to this Row's members. Resetting it in the destructor's
    // body, which runs before the members are destroyed, keeps those pointers from outliving the
    // fakes.
    ~Row() { CrossPromoPlatform::setShared({}); }
};

// Turns a table cell into the value the settings hold, type included: `absent` gives an invalid
// QVariant, and a quoted cell gives text without its quotes. So 3 in quotes becomes the text 3,
// while a bare 3 becomes a 64-bit integer.
QVariant stored(const QString& text)
{
    if (text == QLatin1String("absent"))
        return {};
    if (text == QLatin1String("true") || text == QLatin1String("false"))
        return text == QLatin1String("true");
    if (text.startsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return QVariant(text.toLongLong());
}
} // namespace

class TopRowTest : public QObject {
    Q_OBJECT

private slots:
    void theButtonsSitAtTheirRectangles_data()
    {
        QTest::addColumn<int>("idiom");
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QRectF>("notice");
        QTest::addColumn<QRectF>("xpromo");
        QTest::newRow("phone 320x568") << int(Device::Idiom::Phone) << QSizeF(320, 568) << QRectF(40, 46, 42, 42)
                                       << QRectF(237, 44, 44, 44);
        QTest::newRow("pad 768x1024") << int(Device::Idiom::Pad) << QSizeF(768, 1024) << QRectF(80, 88, 70, 70)
                                      << QRectF(620, 88, 70, 70);
        // The 320x568 layout is scaled by the width and centred in the height: 568 * 1.171875 is
        // 665.625, which leaves 146.375 of 812, and half of that is 73.1875. The notice button's x
        // is then 40 * 1.171875 = 46.875.
        const double s = 375.0 / 320.0, offset = 73.1875;
        QTest::newRow("phone 375x812") << int(Device::Idiom::Phone) << QSizeF(375, 812)
                                       << QRectF(40 * s, offset + 46 * s, 42 * s, 42 * s)
                                       << QRectF(237 * s, offset + 44 * s, 44 * s, 44 * s);
        // An idiom that is neither phone nor pad gets the pad's rectangles.
        QTest::newRow("other 768x1024") << int(Device::Idiom::Other) << QSizeF(768, 1024) << QRectF(80, 88, 70, 70)
                                        << QRectF(620, 88, 70, 70);
    }
    void theButtonsSitAtTheirRectangles()
    {
        QFETCH(int, idiom);
        QFETCH(QSizeF, screen);
        QFETCH(QRectF, notice);
        QFETCH(QRectF, xpromo);
        Device::set(Device::Idiom(idiom), screen);
        Row r;
        QCOMPARE(r.row->noticeFrame(), notice);
        QCOMPARE(r.row->xPromoFrame(), xpromo);
        QCOMPARE(TopRowView::noticePicture(), QStringLiteral("notice_symbol"));
        QCOMPARE(TopRowView::xPromoPicture(), QStringLiteral("xpromo"));
    }

    void theNoticeButtonShowsTheNotice()
    {
        Row r;
        r.row->showNotice();
        QVERIFY(r.noticeIsShowing);
        QVERIFY(!r.row->xPromoIsShowing());
    }

    void theCrossPromotionButtonOpensAPanelWithoutMarkingIt()
    {
        Row r;
        r.row->showCrossPromo();
        QVERIFY(r.row->xPromoIsShowing());
        QVERIFY(r.row->xPromo());
        // Opening by hand leaves the mark unset, so the automatic opening is still to come;
        // aLifeOfLaunches relies on this.
        QVERIFY(!r.defaults.values.contains(xpromoKey));
        // The panel closes itself through the row's flag; the next one starts afresh.
        XPromoView* first = r.row->xPromo();
        first->doneAction();
        QVERIFY(!r.row->xPromoIsShowing());
        QVERIFY(!r.row->xPromo());
        r.row->showCrossPromo();
        QVERIFY(r.row->xPromo() && r.row->xPromo() != first);
    }

    // One phase change from stored settings to stored settings and the cover.
    void phasesCountAndOpen_data()
    {
        QTest::addColumn<QString>("launchCount");
        QTest::addColumn<QString>("xpromo");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("launchCountAfter");
        QTest::addColumn<QString>("xpromoAfter");
        QTest::addColumn<bool>("opens");
        QTest::newRow("fresh install, active") << "absent" << "absent" << "active" << "absent" << "absent" << false;
        // An absent count stands for 1, the launch now running, so the first background stores 1 +
        // 1 = 2.
        QTest::newRow("fresh install, background stores 2") << "absent" << "absent" << "background" << "2" << "absent" << false;
        // An activation opens the panel when the count is at least 2 and the mark is not true.
        // Opening sets the mark and leaves the count alone.
        QTest::newRow("count 2, active opens once") << "2" << "absent" << "active" << "2" << "true" << true;
        QTest::newRow("count 9, active opens") << "9" << "false" << "active" << "9" << "true" << true;
        QTest::newRow("already shown") << "5" << "true" << "active" << "5" << "true" << false;
        QTest::newRow("count 1 opens nothing") << "1" << "absent" << "active" << "1" << "absent" << false;
        QTest::newRow("count 1, background stores 2") << "1" << "absent" << "background" << "2" << "absent" << false;
        QTest::newRow("count 7, background stores 8") << "7" << "true" << "background" << "8" << "true" << false;
        // A count of the wrong type is treated as absent, but only the background overwrites it:
        // an activation leaves the text 3 in place, and the next row turns it into the number 2,
        // not 4.
        QTest::newRow("text count opens nothing") << "\"3\"" << "absent" << "active" << "\"3\"" << "absent" << false;
        QTest::newRow("text count is replaced by 2") << "\"3\"" << "absent" << "background" << "2" << "absent" << false;
        QTest::newRow("text xpromo counts as false") << "2" << "\"yes\"" << "active" << "2" << "true" << true;
        QTest::newRow("Boolean count counts as absent") << "true" << "absent" << "active" << "true" << "absent" << false;
        QTest::newRow("inactive does nothing") << "4" << "absent" << "inactive" << "4" << "absent" << false;
        QTest::newRow("negative count opens nothing") << "-3" << "absent" << "active" << "-3" << "absent" << false;
        // This is the largest qint64. Adding 1 would overflow, so the count has to stay where it
        // is.
        QTest::newRow("the largest count stays the largest")
            << "9223372036854775807" << "true" << "background" << "9223372036854775807" << "true" << false;
    }
    void phasesCountAndOpen()
    {
        QFETCH(QString, launchCount);
        QFETCH(QString, xpromo);
        QFETCH(QString, phase);
        QFETCH(QString, launchCountAfter);
        QFETCH(QString, xpromoAfter);
        QFETCH(bool, opens);
        Row r;
        if (launchCount != QLatin1String("absent"))
            r.defaults.set(launchCountKey, stored(launchCount));
        if (xpromo != QLatin1String("absent"))
            r.defaults.set(xpromoKey, stored(xpromo));
        const ScenePhase p = phase == QLatin1String("active")     ? ScenePhase::active
                             : phase == QLatin1String("inactive") ? ScenePhase::inactive
                                                                  : ScenePhase::background;
        r.row->scenePhaseChanged(p);
        // A missing key reads as an invalid QVariant, which is also what stored() gives for
        // `absent`, so this line covers both cases.
        QCOMPARE(r.defaults.values.value(launchCountKey), stored(launchCountAfter));
        // Two QVariants holding equal numbers of different types can compare equal, so the type is
        // checked too: the count has to remain a 64-bit integer, and an untouched text or Boolean
        // has to keep its type.
        QCOMPARE(r.defaults.values.value(launchCountKey).typeId(), stored(launchCountAfter).typeId());
        QCOMPARE(r.defaults.values.value(xpromoKey), stored(xpromoAfter));
        QCOMPARE(r.row->xPromoIsShowing(), opens);
    }

    void aLifeOfLaunches()
    {
        Row r;
        const auto phase = [&r](ScenePhase p) { r.row->scenePhaseChanged(p); };
        phase(ScenePhase::active);
        QVERIFY(!r.row->xPromoIsShowing());
        r.row->showCrossPromo();  // from the button, before the automatic opening was due
        // Closed again, so that a panel seen after the next activation can only be one that opened
        // by itself.
        r.row->xPromo()->doneAction();
        phase(ScenePhase::inactive);
        phase(ScenePhase::background);
        QCOMPARE(r.defaults.values.value(launchCountKey), QVariant(qint64(2)));
        phase(ScenePhase::active);
        QVERIFY(r.row->xPromoIsShowing());
        QCOMPARE(r.defaults.values.value(xpromoKey), QVariant(true));
        // The panel stays open through a trip to the background, which still counts.
        XPromoView* panel = r.row->xPromo();
        phase(ScenePhase::background);
        QCOMPARE(r.defaults.values.value(launchCountKey), QVariant(qint64(3)));
        QCOMPARE(r.row->xPromo(), panel);
        panel->doneAction();
        // The count of 3 would be enough to open the panel, but the mark set by the earlier
        // activation keeps it shut.
        phase(ScenePhase::active);
        QVERIFY(!r.row->xPromoIsShowing());
    }

    // With a count of 2 and no mark, this activation is due to open the panel. As one is already
    // open, the same object stays, yet the mark is stored and the automatic opening is used up.
    void anActivationWhileOpenChangesNothingButStoresTheMark()
    {
        Row r;
        r.defaults.set(launchCountKey, qint64(2));
        r.row->showCrossPromo();
        XPromoView* panel = r.row->xPromo();
        r.row->scenePhaseChanged(ScenePhase::active);
        QCOMPARE(r.row->xPromo(), panel);
        QCOMPARE(r.defaults.values.value(xpromoKey), QVariant(true));
    }
};

// The tests call the view's methods directly and show no window, so an application object without
// a GUI is enough.
QTEST_GUILESS_MAIN(TopRowTest)
#include "tst_toprow.moc"
