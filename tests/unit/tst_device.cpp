/*
 * Parses command lines with a new DeviceCommandLine per row, checks the outcome and the device
 * options or error text it leaves, then checks the factor that fits a device's bounds to a screen.
 * Table functions fill rows that the test of the same name fetches back by column name, so names
 * and types have to agree in both places. Nothing here sets the global Device; results are read
 * from the parser object alone.
 */
#include "Device.h"

#include <QtTest>

// Qt needs both enums as metatypes before they can be column types in addColumn and QFETCH. The
// macro has to stand outside the class, ahead of its first use.
Q_DECLARE_METATYPE(Device::Idiom)
Q_DECLARE_METATYPE(DeviceCommandLine::Outcome)

class DeviceTest : public QObject {
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Device::Idiom>("idiom");
        QTest::addColumn<QSizeF>("bounds");
        using I = Device::Idiom;
        // An empty command line is a valid one and fixes the defaults: phone, 375 by 812.
        QTest::newRow("nothing: a phone") << QStringList{} << I::Phone << QSizeF(375, 812);
        QTest::newRow("pad default") << QStringList{"--idiom", "pad"} << I::Pad << QSizeF(834, 1194);
        QTest::newRow("other default: portrait") << QStringList{"--idiom=other"} << I::Other << QSizeF(768, 1024);
        QTest::newRow("other landscape by size") << QStringList{"--idiom", "other", "--size", "1024x768"} << I::Other
                                                 << QSizeF(1024, 768);
        QTest::newRow("phone sized") << QStringList{"--idiom", "phone", "--size", "320x568"} << I::Phone
                                     << QSizeF(320, 568);
        // A size without an idiom keeps the phone, even when it is wider than high. The capital X
        // shows that the separator may be in either case.
        QTest::newRow("size alone") << QStringList{"--size=812X375"} << I::Phone << QSizeF(812, 375);
        // The given size must survive although the idiom comes after it: the pad's own default of
        // 834 by 1194 may not replace it. The idiom's name is matched without regard to case.
        QTest::newRow("size before idiom") << QStringList{"--size", "768x1024", "--idiom", "PAD"} << I::Pad
                                           << QSizeF(768, 1024);
    }

    void parses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Device::Idiom, idiom);
        QFETCH(QSizeF, bounds);
        DeviceCommandLine commandLine;
        // The program name goes first, as in argv; the rows leave it out.
        const auto outcome = commandLine.parse(QStringList{"whiskerly"} + arguments);
        QVERIFY2(outcome == DeviceCommandLine::Outcome::run, qPrintable(commandLine.errorText()));
        QCOMPARE(commandLine.options().idiom, idiom);
        QCOMPARE(commandLine.options().bounds, bounds);
    }

    void rejects_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Fragments that must all occur in the error text, so the wording around them can change
        // freely.
        QTest::addColumn<QStringList>("mentions");
        QTest::newRow("unknown idiom") << QStringList{"--idiom", "tv"} << QStringList{"--idiom", "'tv'", "phone"};
        QTest::newRow("no height") << QStringList{"--size", "375"} << QStringList{"--size", "'375'", "375x812"};
        QTest::newRow("fraction") << QStringList{"--size", "375.5x812"} << QStringList{"--size", "'375.5x812'"};
        QTest::newRow("negative") << QStringList{"--size", "375x-5"} << QStringList{"--size", "'375x-5'"};
        // Zero is a whole number but out of range, so the message has to state the lower bound.
        // The next row does the same at the other end with 16384.
        QTest::newRow("zero") << QStringList{"--size", "0x812"} << QStringList{"'0x812'", "from 1"};
        QTest::newRow("huge") << QStringList{"--size", "99999x812"} << QStringList{"'99999x812'", "16384"};
        QTest::newRow("missing value") << QStringList{"--idiom"} << QStringList{"idiom"};
        QTest::newRow("unknown option") << QStringList{"--colour", "red"} << QStringList{"colour"};
        QTest::newRow("stray argument") << QStringList{"pad"} << QStringList{"'pad'"};
    }

    void rejects()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, mentions);
        DeviceCommandLine commandLine;
        QCOMPARE(commandLine.parse(QStringList{"whiskerly"} + arguments), DeviceCommandLine::Outcome::error);
        const QString error = commandLine.errorText();
        for (const QString& text : mentions)
            QVERIFY2(error.contains(text), qPrintable(error));
    }

    // The parser's own options win over everything else that it reads.
    void helpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<DeviceCommandLine::Outcome>("outcome");
        using O = DeviceCommandLine::Outcome;
        QTest::newRow("--help") << QStringList{"--help"} << O::help;
        QTest::newRow("-h") << QStringList{"-h"} << O::help;
        QTest::newRow("help beside a device") << QStringList{"--idiom", "pad", "--help"} << O::help;
        // Help has to be settled before the size is checked, otherwise 0x0 would turn this into an
        // error.
        QTest::newRow("help beside a bad size") << QStringList{"--size", "0x0", "--help"} << O::help;
        QTest::newRow("--version") << QStringList{"--version"} << O::version;
        QTest::newRow("-v") << QStringList{"-v"} << O::version;
        // An option the parser does not know fails the parse itself, and help does not rescue
        // that.
        QTest::newRow("help with an unknown option") << QStringList{"--help", "--colour"} << O::error;
    }
    void helpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(DeviceCommandLine::Outcome, outcome);
        DeviceCommandLine commandLine;
        QCOMPARE(commandLine.parse(QStringList{"whiskerly"} + arguments), outcome);
    }

    void displayScale_data()
    {
        QTest::addColumn<QSizeF>("bounds");
        QTest::addColumn<QSizeF>("available");
        QTest::addColumn<double>("scale");
        // The screen has room for 1.28 times the height, yet the scale stays at 1: a device is
        // shrunk to fit, not enlarged.
        QTest::newRow("fits") << QSizeF(375, 812) << QSizeF(1920, 1040) << 1.0;
        // The width fits, so the height decides: 1040 / 1194 is about 0.87.
        QTest::newRow("too tall") << QSizeF(834, 1194) << QSizeF(1920, 1040) << 1040.0 / 1194;
        // The width allows 0.5 and the height 2; the smaller one counts.
        QTest::newRow("too wide") << QSizeF(2000, 500) << QSizeF(1000, 1000) << 0.5;
        // A default QSizeF is invalid, with -1 for both sides. Dividing by the bounds would give a
        // negative scale, so this case has to be caught first.
        QTest::newRow("no screen known") << QSizeF(834, 1194) << QSizeF() << 1.0;
    }

    void displayScale()
    {
        QFETCH(QSizeF, bounds);
        QFETCH(QSizeF, available);
        QFETCH(double, scale);
        QCOMPARE(displayScaleToFit(bounds, available), scale);
    }
};

QTEST_GUILESS_MAIN(DeviceTest)
#include "tst_device.moc"
