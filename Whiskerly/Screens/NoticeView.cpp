#include "NoticeView.h"

#include "Canvas.h"
#include "UserDefaults.h"

NoticeView::NoticeView(Binding<bool> noticeIsShowing, QObject* parent)
    : QObject(parent), m_noticeIsShowing(std::move(noticeIsShowing))
{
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
    saveUserDefault(eulaKey, QVariant(true));
    m_isOKPressed = false;
    emit changed();
    m_noticeIsShowing.set(false);
}
