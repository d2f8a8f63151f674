/*
 * Opens the notice through a borrowed flag and owns the cross-promotion panel, which exists just
 * while its cover is showing. Both the button and the scene's phase lead to setXPromoIsShowing(),
 * the one place that makes or drops the panel. Going to the background raises the stored launch
 * count, and becoming active reads it.
 */
#include "TopRowView.h"

#include "Canvas.h"
#include "Device.h"
#include "UserDefaults.h"

#include <limits>

TopRowView::TopRowView(Binding<bool> noticeIsShowing, QObject* parent)
    : QObject(parent), m_noticeIsShowing(std::move(noticeIsShowing))
{
}

QRectF TopRowView::noticeFrame() const
{
    return canvasFrame(noticeRect(Device::idiom() == Device::Idiom::Phone));
}

QRectF TopRowView::xPromoFrame() const
{
    return canvasFrame(xPromoRect(Device::idiom() == Device::Idiom::Phone));
}

void TopRowView::setXPromoIsShowing(bool showing)
{
    if (showing == m_xPromoIsShowing)
        return;  // already on screen (or away): nothing changes
    // Set before the panel is told to go, so a nested call with the same value returns at the
    // check above.
    m_xPromoIsShowing = showing;
    if (showing) {
        // Every presentation starts a new panel with empty lists.
        m_xPromo = new XPromoView({[this] { return m_xPromoIsShowing; }, [this](bool v) { setXPromoIsShowing(v); }},
                                  CrossPromoPlatform::shared(), this);
    } else if (m_xPromo) {
        m_xPromo->disappear();
        // The closing call can come from the panel itself through the binding it was given, so
        // deletion waits for the event loop.
        m_xPromo->deleteLater();
        m_xPromo = nullptr;
    }
    emit xPromoChanged();
}

void TopRowView::showNotice()
{
    m_noticeIsShowing.set(true);
}

void TopRowView::showCrossPromo()
{
    setXPromoIsShowing(true);
}

void TopRowView::scenePhaseChanged(ScenePhase phase)
{
    if (phase == ScenePhase::active)
        showCrossPromoIfDue();
    if (phase == ScenePhase::background) {
        // A missing count is taken as 1, so the first trip to the background stores 2, enough for
        // showCrossPromoIfDue() on the next activation.
        const qint64 n = userDefaultInteger(launchCountKey).value_or(1);
        // It stops at the largest count rather than overflow.
        saveUserDefault(launchCountKey, QVariant(n < std::numeric_limits<qint64>::max() ? n + 1 : n));
    }
}

bool TopRowView::crossPromoShown()
{
    return userDefaultBool(xpromoKey).value_or(false);
}

void TopRowView::showCrossPromoIfDue()
{
    if (crossPromoShown())
        return;
    const auto launchCount = userDefaultInteger(launchCountKey);
    if (!launchCount || *launchCount < 2)
        return;
    setXPromoIsShowing(true);
    saveUserDefault(xpromoKey, QVariant(true));
}
