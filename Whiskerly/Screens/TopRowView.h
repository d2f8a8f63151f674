#pragma once

#include "Binding.h"
#include "ScenePhase.h"
#include "XPromoView.h"

#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// The home screen's top row: the notice button, the cross-promotion button and its full-screen
// cover, and the launch counter kept across trips to the background.
class TopRowView : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool xPromoIsShowing READ xPromoIsShowing NOTIFY xPromoChanged)
    Q_PROPERTY(XPromoView* xPromo READ xPromo NOTIFY xPromoChanged)
    Q_PROPERTY(QRectF noticeFrame READ noticeFrame CONSTANT)
    Q_PROPERTY(QRectF xPromoFrame READ xPromoFrame CONSTANT)
    Q_PROPERTY(QString noticePicture READ noticePicture CONSTANT)
    Q_PROPERTY(QString xPromoPicture READ xPromoPicture CONSTANT)

public:
    explicit TopRowView(Binding<bool> noticeIsShowing, QObject* parent = nullptr);

    // Canvas rectangles (x, y, width, height) for a phone and for every other device.
    static QRectF noticeRect(bool phone) { return phone ? QRectF(40, 46, 42, 42) : QRectF(80, 88, 70, 70); }
    static QRectF xPromoRect(bool phone) { return phone ? QRectF(237, 44, 44, 44) : QRectF(620, 88, 70, 70); }

    bool xPromoIsShowing() const { return m_xPromoIsShowing; }
    void setXPromoIsShowing(bool showing);
    // The panel on the cover while it is showing, else none.
    XPromoView* xPromo() const { return m_xPromo; }
    QRectF noticeFrame() const;
    QRectF xPromoFrame() const;
    static QString noticePicture() { return QStringLiteral("notice_symbol"); }
    static QString xPromoPicture() { return QStringLiteral("xpromo"); }

    Q_INVOKABLE void showNotice();
    Q_INVOKABLE void showCrossPromo();
    void scenePhaseChanged(ScenePhase phase);
    void showCrossPromoIfDue();
    static bool crossPromoShown();

signals:
    void xPromoChanged();

private:
    Binding<bool> m_noticeIsShowing;
    bool m_xPromoIsShowing = false;
    XPromoView* m_xPromo = nullptr;
};
