/*
 * Keeps the panel's opacity and OK state and hands the drawing layer frames and pictures chosen
 * for the device. A press or a cancel only swaps the OK picture; accept() alone records the answer
 * and ends the notice.
 */
#include "NoticeView.h"

#include "Canvas.h"
#include "Device.h"
#include "UserDefaults.h"

NoticeView::NoticeView(Binding<bool> noticeIsShowing, QObject* parent)
    : QObject(parent), m_noticeIsShowing(std::move(noticeIsShowing))
{
}

QRectF NoticeView::backgroundFrame() const
{
    return canvasFrame(backgroundRect(Device::idiom() == Device::Idiom::Phone));
}

QRectF NoticeView::textFrame() const
{
    return canvasFrame(textRect(Device::idiom() == Device::Idiom::Phone));
}

QRectF NoticeView::okFrame() const
{
    return canvasFrame(okRect(Device::idiom() == Device::Idiom::Phone));
}

QString NoticeView::textPicture() const
{
    return pictureFileName(QStringLiteral("notice_text"), QStringLiteral("png"), false);
}

QString NoticeView::okPicture() const
{
    return pictureFileName(QStringLiteral("notice_ok"), QStringLiteral("png"), m_isOKPressed);
}

void NoticeView::fadeIn()
{
    m_opacity = 1.0;
    emit changed();
}

void NoticeView::okPressChanged()
{
    m_isOKPressed = true;
    emit changed();
}

void NoticeView::accept()
{
    // Clearing the bound flag runs its owner's setter, so the stored answer and the released
    // button are already in place when the owner reacts.
    saveUserDefault(eulaKey, QVariant(true));
    m_isOKPressed = false;
    emit changed();
    m_noticeIsShowing.set(false);
}

void NoticeView::okPressCanceled()
{
    m_isOKPressed = false;
    emit changed();
}
