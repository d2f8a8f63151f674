#pragma once

#include "MotionManager.h"

// Device motion driven by the test: it pushes samples (or empty updates) to the running handler.
class FakeMotionManager final : public MotionManager {
public:
    bool isDeviceMotionAvailable() override { return available; }
    bool isDeviceMotionActive() const override { return static_cast<bool>(m_handler); }
    void setDeviceMotionUpdateInterval(double seconds) override { interval = seconds; }
    double deviceMotionUpdateInterval() const override { return interval; }
    void startDeviceMotionUpdates(Handler handler) override
    {
        ++starts;
        m_handler = std::move(handler);
    }
    void stopDeviceMotionUpdates() override
    {
        ++stops;
        m_handler = nullptr;
    }

    // Delivers one update while updates run; returns whether a handler received it.
    bool push(const std::optional<DeviceMotion>& sample)
    {
        const Handler handler = m_handler;
        if (!handler)
            return false;
        handler(sample);
        return true;
    }
    bool push(double x, double y, double z) { return push(DeviceMotion{{x, y, z}}); }

    bool available = true;
    double interval = 0;
    int starts = 0;
    int stops = 0;

private:
    Handler m_handler;
};
