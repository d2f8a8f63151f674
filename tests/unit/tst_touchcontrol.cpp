#include "TouchControl.h"

#include <QtTest>

// The rule behind every touch control: the touch that went down first owns it until it is lifted or
// cancelled; others are kept out and never take over.
class TouchControlTest : public QObject {
    Q_OBJECT

private slots:
    void ownership_data()
    {
        // Each step: an action ('p' press, 'm' move, 'l' lift, 'c' cancel), a device ('t' touch
        // screen, 'm' mouse) and a point id; then what the control reports, one letter a step
        // ('-' nothing, 'P' pressed, 'M' moved, 'L' lifted, 'C' cancelled).
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("reported");
        QTest::newRow("one touch") << QStringList{"pt0", "mt0", "mt0", "lt0"} << "PMML";
        QTest::newRow("a second finger is ignored, the first lifts first")
            << QStringList{"pt0", "pt1", "mt1", "lt0", "mt1", "lt1"} << "P--L--";
        QTest::newRow("a second finger is ignored, the second lifts first")
            << QStringList{"pt0", "pt1", "lt1", "mt0", "lt0"} << "P--ML";
        QTest::newRow("a finger still down after the owner lifts never takes over")
            << QStringList{"pt0", "pt1", "lt0", "mt1", "lt1", "pt2", "lt2"} << "P-L--PL";
        QTest::newRow("a cancel is not a lift") << QStringList{"pt0", "ct0", "lt0"} << "PC-";
        QTest::newRow("a cancel of another finger changes nothing") << QStringList{"pt0", "pt1", "ct1", "lt0"}
                                                                    << "P--L";
        QTest::newRow("the same id on the mouse is another pointer") << QStringList{"pt0", "pm0", "lm0", "lt0"}
                                                                     << "P--L";
        QTest::newRow("the mouse owns it until it is released") << QStringList{"pm0", "pt0", "mm0", "lm0"} << "P-ML";
    }
    void ownership()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, reported);
        static const int touchScreen = 0, mouse = 0;
        TouchOwnership ownership;
        QString got;
        for (const QString& step : steps) {
            const void* device = step[1] == QLatin1Char('t') ? static_cast<const void*>(&touchScreen)
                                                             : static_cast<const void*>(&mouse);
            const TouchOwnership::Pointer pointer{device, step.mid(2).toInt()};
            TouchOwnership::Change change = TouchOwnership::Change::none;
            switch (step[0].toLatin1()) {
            case 'p': change = ownership.press(pointer); break;
            case 'm': change = ownership.move(pointer); break;
            case 'l': change = ownership.lift(pointer); break;
            case 'c': change = ownership.cancel(pointer); break;
            }
            got += QStringLiteral("-PMLC").at(int(change));
        }
        QCOMPARE(got, reported);
        QVERIFY(!ownership.isHeld());  // every row ends with its owner gone
    }
};

QTEST_GUILESS_MAIN(TouchControlTest)
#include "tst_touchcontrol.moc"
