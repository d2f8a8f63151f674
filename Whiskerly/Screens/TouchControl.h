#pragma once

#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

class QPointingDevice;

// Which touch a control belongs to: the first finger (or mouse button) that goes down on it, until
// that one is lifted or cancelled. Fingers that land while it is held are kept away from the
// control and from everything beneath it, and never take it over, not even after it is lifted.
class TouchOwnership {
public:
    using Pointer = std::pair<const void*, int>;  // a device and a point on it
    enum class Change { none, pressed, moved, lifted, canceled };

    Change press(Pointer pointer);
    Change move(Pointer pointer) const;
    Change lift(Pointer pointer);
    Change cancel(Pointer pointer);
    bool isHeld() const { return m_owner.has_value(); }

private:
    std::optional<Pointer> m_owner;
};

// A picture's touch in the drawing layer. The touch that went down on it owns it: its press and
// every move are changes, its end comes wherever it is lifted, and a cancel by the system is not a
// lift. Every other finger or click that lands on it stops here. Nothing in it measures time, so a
// press of any length ends the same way.
class TouchControl : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pressed READ isPressed NOTIFY pressedChanged)

public:
    explicit TouchControl(QQuickItem* parent = nullptr);

    bool isPressed() const { return m_ownership.isHeld(); }

signals:
    void touchChanged();   // the owning touch went down, or moved
    void touchEnded();     // it was lifted, inside or outside
    void touchCanceled();  // the system took it away
    void tapped();         // it was lifted inside
    void pressedChanged();

protected:
    void touchEvent(QTouchEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void apply(TouchOwnership::Change change, bool inside = false);
    void watchGrabs(const QPointingDevice* device);

    TouchOwnership m_ownership;
    QSet<const QPointingDevice*> m_watched;
};
