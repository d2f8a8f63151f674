/*
 * Checks the steps between an accelerometer and the app's motion updates: readings turned into g,
 * the choice of a usable sensor, and an update interval turned into a data rate. The last test
 * runs the real sensor manager, but only on machines without an accelerometer.
 */
#include "MotionManager.h"

#include <QAccelerometer>
#include <QtTest>

Q_DECLARE_METATYPE(QList<QByteArray>)

class MotionTest : public QObject {
    Q_OBJECT

private slots:
    void readingsInG_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        QTest::addColumn<double>("gx");
        QTest::addColumn<double>("gy");
        QTest::addColumn<double>("gz");
        QTest::newRow("rest") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("one g each way") << 9.80665 << -9.80665 << 0.0 << 1.0 << -1.0 << 0.0;
        // Dividing by 9.80665 m/s² gives g: -24.516625 becomes -2.5 and 19.6133 becomes 2.0, signs
        // kept.
        QTest::newRow("shake on x") << -24.516625 << 1.0 << 19.6133 << -2.5 << 1.0 / 9.80665 << 2.0;
    }

    void readingsInG()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        QFETCH(double, gx);
        QFETCH(double, gy);
        QFETCH(double, gz);
        const UserAcceleration a = userAccelerationFromReading(x, y, z);
        QCOMPARE(a.x, gx);
        QCOMPARE(a.y, gy);
        QCOMPARE(a.z, gz);
    }

    void dummyIsNoDeviceMotion_data()
    {
        QTest::addColumn<QList<QByteArray>>("identifiers");
        QTest::addColumn<QByteArray>("chosen");
        QTest::newRow("no sensor") << QList<QByteArray>{} << QByteArray();
        QTest::newRow("only the dummy") << QList<QByteArray>{"dummy.accelerometer"} << QByteArray();
        // The dummy is passed over even when it is listed first.
        QTest::newRow("real after the dummy")
            << QList<QByteArray>{"dummy.accelerometer", "iio-sensor-proxy.accelerometer"}
            << QByteArray("iio-sensor-proxy.accelerometer");
    }

    void dummyIsNoDeviceMotion()
    {
        QFETCH(QList<QByteArray>, identifiers);
        QFETCH(QByteArray, chosen);
        // No usable sensor comes back as nullopt, turned here into the empty array of the first
        // two rows.
        QCOMPARE(usableAccelerometer(identifiers).value_or(QByteArray()), chosen);
    }

    void dataRate_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("hertz");
        QTest::newRow("0.1 s") << 0.1 << 10;
        // 1 / (1.0 / 60) need not be exactly 60 in floating point, so plain truncation could lose
        // a hertz.
        QTest::newRow("60 Hz") << 1.0 / 60 << 60;
        // One update in 5 seconds is 0.2 Hz, which is raised to 1; 0 is kept for an unset
        // interval.
        QTest::newRow("slow") << 5.0 << 1;
        QTest::newRow("unset") << 0.0 << 0;
    }

    void dataRate()
    {
        QFETCH(double, seconds);
        QFETCH(int, hertz);
        QCOMPARE(dataRateForInterval(seconds), hertz);
    }

    // On a machine whose only accelerometer is Qt's dummy, the sensor manager reports no device
    // motion and starting updates does nothing.
    void sensorManagerFollowsTheBackends()
    {
        const bool real = usableAccelerometer(QSensor::sensorsForType(QAccelerometer::sensorType)).has_value();
        if (real)
            QSKIP("this machine has an accelerometer");
        SensorMotionManager manager;
        QVERIFY(!manager.isDeviceMotionAvailable());
        manager.setDeviceMotionUpdateInterval(0.1);
        manager.startDeviceMotionUpdates([](const std::optional<DeviceMotion>&) {});
        QVERIFY(!manager.isDeviceMotionActive());
        // Stopping must also be accepted when no updates ever started.
        manager.stopDeviceMotionUpdates();
    }
};

QTEST_GUILESS_MAIN(MotionTest)
#include "tst_motion.moc"
