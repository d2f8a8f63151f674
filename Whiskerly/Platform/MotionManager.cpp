/*
 * Turns the readings of a Qt accelerometer into user acceleration in g and hands them to a single
 * handler. The first availability check probes for hardware and keeps the connected sensor;
 * starting runs that check itself and does nothing without a sensor. The update interval is read
 * at start, so a change takes effect at the next start.
 */
#include "MotionManager.h"

#include <QAccelerometer>

#include <algorithm>
#include <cmath>

std::optional<QByteArray> usableAccelerometer(const QList<QByteArray>& identifiers)
{
    for (const QByteArray& identifier : identifiers) {
        if (identifier != "dummy.accelerometer")
            return identifier;
    }
    return std::nullopt;
}

UserAcceleration userAccelerationFromReading(double x, double y, double z)
{
    return {x / standardGravity, y / standardGravity, z / standardGravity};
}

int dataRateForInterval(double seconds)
{
    // Written as a negation so that NaN also gives 0. An interval of 0.025 s gives 40 Hz; one of
    // 10 s would round to 0, the backend's default, without the floor of 1 below.
    if (!(seconds > 0))
        return 0;
    return std::max(1, int(std::lround(1.0 / seconds)));
}

SensorMotionManager::SensorMotionManager() = default;

SensorMotionManager::~SensorMotionManager() = default;

bool SensorMotionManager::isDeviceMotionAvailable()
{
    if (!m_probed) {
        // Set before the outcome is known, so a failed probe is not repeated for the life of this
        // object.
        m_probed = true;
        const auto identifier = usableAccelerometer(QSensor::sensorsForType(QAccelerometer::sensorType));
        if (identifier) {
            auto sensor = std::make_unique<QAccelerometer>();
            sensor->setIdentifier(*identifier);
            sensor->setAccelerationMode(QAccelerometer::User);
            // The identifier is checked again after connecting, so that a sensor that ends up on
            // the dummy backend is dropped too.
            if (sensor->connectToBackend() && usableAccelerometer({sensor->identifier()}))
                m_sensor = std::move(sensor);
        }
    }
    return m_sensor != nullptr;
}

bool SensorMotionManager::isDeviceMotionActive() const
{
    return m_sensor && m_handler && m_sensor->isActive();
}

void SensorMotionManager::startDeviceMotionUpdates(Handler handler)
{
    if (!isDeviceMotionAvailable())
        return;
    // Removes the previous connection first; otherwise a second start would deliver each reading
    // twice.
    stopDeviceMotionUpdates();
    m_handler = std::move(handler);
    m_sensor->setDataRate(dataRateForInterval(m_interval));
    QObject::connect(m_sensor.get(), &QSensor::readingChanged, m_sensor.get(), [this] {
        // A copy: the handler may stop the updates while it runs.
        const Handler handler = m_handler;
        if (!handler)
            return;
        const QAccelerometerReading* reading = m_sensor->reading();
        if (!reading) {
            handler(std::nullopt);
            return;
        }
        handler(DeviceMotion{userAccelerationFromReading(reading->x(), reading->y(), reading->z())});
    });
    m_sensor->start();
}

void SensorMotionManager::stopDeviceMotionUpdates()
{
    if (!m_sensor)
        return;
    QObject::disconnect(m_sensor.get(), &QSensor::readingChanged, m_sensor.get(), nullptr);
    m_sensor->stop();
    m_handler = nullptr;
}
