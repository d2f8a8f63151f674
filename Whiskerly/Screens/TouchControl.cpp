/*
 * Turns touch and mouse events into one stream of press, move, lift and cancel signals for a
 * single owning pointer. Each handler asks TouchOwnership what the event means, and apply() emits
 * the signals for the answer. A cancel can arrive as a touch event or as a lost grab; whichever
 * comes first clears the owner, so the other finds nothing to end.
 */
#include "TouchControl.h"

#include "Logging.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>

TouchOwnership::Change TouchOwnership::press(Pointer pointer)
{
    if (m_owner)
        return Change::none;
    m_owner = pointer;
    return Change::pressed;
}

TouchOwnership::Change TouchOwnership::move(Pointer pointer) const
{
    // An empty owner equals no pointer, so a move with nothing held yields none.
    return m_owner == pointer ? Change::moved : Change::none;
}

TouchOwnership::Change TouchOwnership::lift(Pointer pointer)
{
    if (m_owner != pointer)
        return Change::none;
    m_owner.reset();
    return Change::lifted;
}

TouchOwnership::Change TouchOwnership::cancel(Pointer pointer)
{
    if (m_owner != pointer)
        return Change::none;
    m_owner.reset();
    return Change::canceled;
}

TouchControl::TouchControl(QQuickItem* parent) : QQuickItem(parent)
{
    // A QQuickItem takes neither touches nor mouse buttons by default; without these two calls the
    // handlers below would not be reached.
    setAcceptTouchEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

// The ownership has changed before this runs, so a handler that reads `pressed` sees the new
// state. `inside` matters for a lift alone: outside gives pressedChanged and touchEnded, inside
// adds tapped as the last signal.
void TouchControl::apply(TouchOwnership::Change change, bool inside)
{
    using Change = TouchOwnership::Change;
    if (change != Change::none && change != Change::moved && lcTouch().isDebugEnabled()) {
        // A control without a name of its own is logged under its parent's name.
        const QObject* named = parentItem() && objectName().isEmpty() ? static_cast<QObject*>(parentItem()) : this;
        qCDebug(lcTouch).noquote() << (change == Change::pressed ? "pressed" : change == Change::lifted ? "lifted" : "canceled")
                                   << (change == Change::lifted ? (inside ? "inside" : "outside") : "") << named->objectName();
    }
    switch (change) {
    case Change::none:
        return;
    case Change::pressed:
        emit pressedChanged();
        emit touchChanged();
        return;
    case Change::moved:
        emit touchChanged();
        return;
    case Change::lifted:
        emit pressedChanged();
        emit touchEnded();
        if (inside)
            emit tapped();
        return;
    case Change::canceled:
        emit pressedChanged();
        emit touchCanceled();
        return;
    }
}

// A grab lost while the touch is down (a cancel from the system, or another item taking it) ends
// the touch without a lift. The grab that Qt drops after a lift finds the touch already gone.
void TouchControl::watchGrabs(const QPointingDevice* device)
{
    // One connection serves every later press from the same device.
    if (!device || m_watched.contains(device))
        return;
    m_watched.insert(device);
    connect(device, &QPointingDevice::grabChanged, this,
            [this, device](QObject* grabber, QPointingDevice::GrabTransition transition, const QPointerEvent*,
                           const QEventPoint& point) {
                // The device reports grab changes for all items, so those of other grabbers are
                // passed over.
                if (grabber != this)
                    return;
                if (transition == QPointingDevice::UngrabExclusive || transition == QPointingDevice::CancelGrabExclusive)
                    apply(m_ownership.cancel({device, point.id()}));
            });
    // A forgotten address lets a later device that is allocated at the same place be watched
    // afresh.
    connect(device, &QObject::destroyed, this, [this, device] { m_watched.remove(device); });
}

void TouchControl::touchEvent(QTouchEvent* event)
{
    const QPointingDevice* device = event->pointingDevice();
    if (event->type() == QEvent::TouchCancel) {
        for (const QEventPoint& point : event->points())
            apply(m_ownership.cancel({device, point.id()}));
        event->accept();
        return;
    }
    // Watching starts before the press is applied, so a grab lost at any time during the touch is
    // noticed.
    watchGrabs(device);
    for (const QEventPoint& point : event->points()) {
        const TouchOwnership::Pointer pointer{device, point.id()};
        switch (point.state()) {
        case QEventPoint::State::Pressed:
            apply(m_ownership.press(pointer));
            break;
        case QEventPoint::State::Updated:
            apply(m_ownership.move(pointer));
            break;
        case QEventPoint::State::Released:
            // The position is in this item's coordinates, as contains() expects. For a finger that
            // is not the owner, lift() gives none and the test has no effect.
            apply(m_ownership.lift(pointer), contains(point.position()));
            break;
        default:
            break;
        }
    }
    // Every point that lands here stays here, owner or not.
    event->accept();
}

void TouchControl::mousePressEvent(QMouseEvent* event)
{
    watchGrabs(event->pointingDevice());
    // The device is part of the pointer, so a mouse point and a finger with equal ids stay
    // distinct. A click during a held touch changes nothing, yet is still accepted.
    apply(m_ownership.press({event->pointingDevice(), event->point(0).id()}));
    event->accept();
}

void TouchControl::mouseMoveEvent(QMouseEvent* event)
{
    apply(m_ownership.move({event->pointingDevice(), event->point(0).id()}));
    event->accept();
}

void TouchControl::mouseReleaseEvent(QMouseEvent* event)
{
    apply(m_ownership.lift({event->pointingDevice(), event->point(0).id()}), contains(event->position()));
    event->accept();
}
