#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QAccelerometer;

// Acceleration that the user gives the device, gravity removed, in units of g.
struct UserAcceleration {
    double x = 0;
    double y = 0;
    double z = 0;
};

struct DeviceMotion {
    UserAcceleration userAcceleration;
};

// Device-motion updates, delivered on the thread that started them.
class MotionManager {
public:
    // Called for each update; an update may come without a sample.
    using Handler = std::function<void(const std::optional<DeviceMotion>&)>;

    virtual ~MotionManager() = default;
    virtual bool isDeviceMotionAvailable() = 0;
    virtual bool isDeviceMotionActive() const = 0;
    virtual void setDeviceMotionUpdateInterval(double seconds) = 0;
    virtual double deviceMotionUpdateInterval() const = 0;
    virtual void startDeviceMotionUpdates(Handler handler) = 0;
    virtual void stopDeviceMotionUpdates() = 0;
};

// The identifier of the first accelerometer that is real hardware, if any. Qt's dummy backend
// reports a constant gravity and counts as no device motion.
std::optional<QByteArray> usableAccelerometer(const QList<QByteArray>& identifiers);
// An accelerometer reading in m/s² as a user acceleration in g.
UserAcceleration userAccelerationFromReading(double x, double y, double z);
// The sensor data rate in Hz for an update interval in seconds; 0 leaves the backend's default.
int dataRateForInterval(double seconds);

inline constexpr double standardGravity = 9.80665;

// Device motion from Qt Sensors: an accelerometer in user mode (gravity removed).
class SensorMotionManager final : public MotionManager {
public:
    SensorMotionManager();
    ~SensorMotionManager() override;

    bool isDeviceMotionAvailable() override;
    bool isDeviceMotionActive() const override;
    void setDeviceMotionUpdateInterval(double seconds) override { m_interval = seconds; }
    double deviceMotionUpdateInterval() const override { return m_interval; }
    void startDeviceMotionUpdates(Handler handler) override;
    void stopDeviceMotionUpdates() override;

private:
    std::unique_ptr<QAccelerometer> m_sensor;
    bool m_probed = false;
    double m_interval = 0;
    Handler m_handler;
};
