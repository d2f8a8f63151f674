/*
 * Checks how a layout drawn on a fixed design canvas is mapped to the current device, and which
 * picture name goes with it. Tests set the global Device first and then call the free functions or
 * DesignCanvas, which read it. The scale is the screen width over the design width, and the
 * vertical offset is half the height left over once the design is scaled. canvasRect gives a
 * centre without that offset, while DesignCanvas::rect gives a frame that includes it.
 */
#include "Canvas.h"
#include "Device.h"

#include <QtTest>

// Lets QtTest keep the enum in a data column and fetch it again. It has to stand at namespace
// scope, before the first use in the class.
Q_DECLARE_METATYPE(Device::Idiom)

class CanvasTest : public QObject {
    Q_OBJECT

private slots:
    // Device is global state. QtTest calls this after each test function and each data row, so a
    // screen set by one cannot leak into the next.
    void cleanup() { Device::set(Device::Idiom::Phone, Device::defaultBounds(Device::Idiom::Phone)); }

    void offsetAndScale_data()
    {
        QTest::addColumn<Device::Idiom>("idiom");
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("scale");
        using I = Device::Idiom;
        QTest::newRow("phone 320x568") << I::Phone << QSizeF(320, 568) << 0.0 << 1.0;
        // The phone canvas is 320 by 568: 375 / 320 = 1.171875, the scaled height is 665.625, and
        // (812 - 665.625) / 2 = 73.1875.
        QTest::newRow("phone 375x812") << I::Phone << QSizeF(375, 812) << 73.1875 << 1.171875;
        QTest::newRow("pad 768x1024") << I::Pad << QSizeF(768, 1024) << 0.0 << 1.0;
        QTest::newRow("pad 834x1194") << I::Pad << QSizeF(834, 1194) << 41.0 << 1.0859375;
        // Width alone sets the scale, even on a screen that is too short. The design becomes
        // 1441.3 high on a 375 screen, so the offset is -533.15.
        QTest::newRow("phone short and wide") << I::Phone << QSizeF(812, 375) << (375 - 812 * 1.775) / 2
                                              << 812.0 / 320;
        // Other devices share the 768 by 1024 canvas of the pad, although their picture names
        // follow the phone.
        QTest::newRow("other 768x1024") << I::Other << QSizeF(768, 1024) << 0.0 << 1.0;
        QTest::newRow("other 1024x768") << I::Other << QSizeF(1024, 768) << (768 - 1024 * 4.0 / 3) / 2
                                        << 1024.0 / 768;
    }

    void offsetAndScale()
    {
        QFETCH(Device::Idiom, idiom);
        QFETCH(QSizeF, screen);
        QFETCH(double, offset);
        QFETCH(double, scale);
        Device::set(idiom, screen);
        // QCOMPARE on doubles allows a relative error, which is no allowance at all around zero,
        // so the rows with offset 0.0 need an exact zero.
        QCOMPARE(canvasVerticalOffset(), offset);
        // A unit square at the origin exposes the scale directly. Its centre is at half the scale
        // in both directions, which shows that canvasRect leaves the offset out.
        const CanvasPlacement unit = canvasRect(0, 0, 1, 1);
        QCOMPARE(unit.width, scale);
        QCOMPARE(unit.height, scale);
        QCOMPARE(unit.centerX, scale / 2);
        QCOMPARE(unit.centerY, scale / 2);
    }

    void negativeOffsetMovesControlsUp()
    {
        Device::set(Device::Idiom::Phone, QSizeF(812, 375));
        QVERIFY(canvasVerticalOffset() < 0);
        QVERIFY(DesignCanvas::instance()->rect(0, 0, 10, 10).top() < 0);
    }

    void rectOnAModernPhone()
    {
        Device::set(Device::Idiom::Phone, QSizeF(375, 812));
        const CanvasPlacement p = canvasRect(35, 41, 250, 150);
        // The design centre is (35 + 125, 41 + 75) = (160, 116), and 1.171875 times that is
        // (187.5, 135.9375).
        QCOMPARE(p.centerX, 187.5);
        QCOMPARE(p.centerY, 135.9375);
        QCOMPARE(p.width, 292.96875);
        QCOMPARE(p.height, 175.78125);

        // The QML frame: same size, top-left moved down by the offset; centre 209.125 below the top.
        const QRectF frame = DesignCanvas::instance()->rect(35, 41, 250, 150);
        QCOMPARE(frame.center(), QPointF(187.5, 209.125));
        QCOMPARE(frame.size(), QSizeF(292.96875, 175.78125));
    }

    // Nothing is cached: every call reads the device.
    void readsTheDeviceAtEveryCall()
    {
        Device::set(Device::Idiom::Phone, QSizeF(320, 568));
        QCOMPARE(canvasRect(0, 0, 320, 568).width, 320.0);
        // Both idiom and size change here. The scale goes from 1 to 1536 / 768 = 2, so a value
        // kept from the first call would give 320 instead of 640.
        Device::set(Device::Idiom::Other, QSizeF(1536, 2048));
        QCOMPARE(canvasRect(0, 0, 320, 568).width, 640.0);
        QCOMPARE(DesignCanvas::instance()->screenWidth(), 1536.0);
        QCOMPARE(DesignCanvas::instance()->idiom(), QStringLiteral("other"));
    }

    void pictureNames_data()
    {
        QTest::addColumn<Device::Idiom>("idiom");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("asset");
        using I = Device::Idiom;
        // The suffixes have a fixed order: _selected, then ~ipad for the pad only, then the
        // extension. The asset name has neither ~ipad nor an extension.
        QTest::newRow("pad pressed") << I::Pad << "notice_ok" << "png" << true << "notice_ok_selected~ipad.png"
                                     << "notice_ok_selected";
        QTest::newRow("phone pressed") << I::Phone << "notice_ok" << "png" << true << "notice_ok_selected.png"
                                       << "notice_ok_selected";
        QTest::newRow("pad idle") << I::Pad << "cat_voice_01" << "jpg" << false << "cat_voice_01~ipad.jpg"
                                  << "cat_voice_01";
        QTest::newRow("other has no ipad") << I::Other << "cat_voice_01" << "jpg" << false << "cat_voice_01.jpg"
                                           << "cat_voice_01";
        QTest::newRow("other pressed") << I::Other << "left_arrow" << "png" << true << "left_arrow_selected.png"
                                       << "left_arrow_selected";
    }

    void pictureNames()
    {
        QFETCH(Device::Idiom, idiom);
        QFETCH(QString, base);
        QFETCH(QString, extension);
        QFETCH(bool, selected);
        QFETCH(QString, file);
        QFETCH(QString, asset);
        Device::set(idiom, Device::defaultBounds(idiom));
        QCOMPARE(pictureFileName(base, extension, selected), file);
        QCOMPARE(assetPictureName(base, selected), asset);
        // DesignCanvas must give the same names as the free functions, so both routes lead to one
        // picture.
        QCOMPARE(DesignCanvas::instance()->pictureFileName(base, extension, selected), file);
        QCOMPARE(DesignCanvas::instance()->assetName(base, selected), asset);
    }
};

QTEST_GUILESS_MAIN(CanvasTest)
#include "tst_canvas.moc"
