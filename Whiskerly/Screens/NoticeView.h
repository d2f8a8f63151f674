#pragma once

#include "Binding.h"

#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// The first-run notice: a black layer and a panel of three pictures, accepted once with OK.
class NoticeView : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isOKPressed READ isOKPressed NOTIFY changed)
    Q_PROPERTY(double opacity READ opacity NOTIFY changed)
    Q_PROPERTY(QString textPicture READ textPicture CONSTANT)
    Q_PROPERTY(QString okPicture READ okPicture NOTIFY changed)
    Q_PROPERTY(QRectF backgroundFrame READ backgroundFrame CONSTANT)
    Q_PROPERTY(QRectF textFrame READ textFrame CONSTANT)
    Q_PROPERTY(QRectF okFrame READ okFrame CONSTANT)
    Q_PROPERTY(double fadeInDelay MEMBER fadeInDelay CONSTANT)
    Q_PROPERTY(double fadeInDuration MEMBER fadeInDuration CONSTANT)

public:
    static constexpr double fadeInDelay = 0.3;
    static constexpr double fadeInDuration = 0.2;  // linear

    explicit NoticeView(Binding<bool> noticeIsShowing, QObject* parent = nullptr);

    // All three rectangles are centred across the canvas: for the OK button, 100 + 120 / 2 = 160
    // of 320 units, and 284 + 200 / 2 = 384 of 768.
    static QRectF backgroundRect(bool phone) { return phone ? QRectF(25, 60, 270, 405) : QRectF(0, 0, 768, 1024); }
    static QRectF textRect(bool phone) { return phone ? QRectF(25, 215, 270, 198) : QRectF(134, 410, 500, 365); }
    static QRectF okRect(bool phone) { return phone ? QRectF(100, 420, 120, 43) : QRectF(284, 783, 200, 73); }

    QRectF backgroundFrame() const;
    QRectF textFrame() const;
    QRectF okFrame() const;
    bool isOKPressed() const { return m_isOKPressed; }
    double opacity() const { return m_opacity; }
    QString textPicture() const;
    QString okPicture() const;

    // On the panel's appearance: opacity 1.0, animated after the delay over the duration.
    Q_INVOKABLE void fadeIn();
    Q_INVOKABLE void okPressChanged();
    // The lift of the touch on OK, wherever it is.
    Q_INVOKABLE void accept();
    // A touch on OK that the system cancelled: only a lift accepts.
    Q_INVOKABLE void okPressCanceled();

signals:
    void changed();

private:
    Binding<bool> m_noticeIsShowing;
    bool m_isOKPressed = false;
    // Invisible until fadeIn() is called.
    double m_opacity = 0.0;
};
