#pragma once

#include "VirtualTime.h"

#include <QAnimationDriver>

// The window's animations on virtual time: while one is alive, QML animations move only when the
// test calls advance(), to the time of the VirtualTime it reads.
class VirtualAnimations final : public QAnimationDriver {
public:
    explicit VirtualAnimations(const VirtualTime& time) : m_time(time), m_start(time.now()) { install(); }
    ~VirtualAnimations() override { uninstall(); }

    qint64 elapsed() const override { return qint64((m_time.now() - m_start) * 1000.0 + 0.5); }

private:
    const VirtualTime& m_time;
    double m_start;
};
