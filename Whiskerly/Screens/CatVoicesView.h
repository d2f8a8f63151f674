#pragma once

#include "Binding.h"

#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class AudioManager;

// The picture panel at the top of the home screen: the selected voice, or what the engine is doing.
class CatVoicesView : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    Q_PROPERTY(QString voicePicture READ voicePicture NOTIFY changed)
    Q_PROPERTY(bool isIdle READ isIdle NOTIFY changed)
    Q_PROPERTY(QRectF voiceFrame READ voiceFrame CONSTANT)

public:
    CatVoicesView(AudioManager* engine, Binding<qint64> currentCatVoicesIndex, QObject* parent = nullptr);

    static QRectF voiceRect(bool phone) { return phone ? QRectF(35, 41, 250, 150) : QRectF(70, 78, 628, 262); }

    QRectF voiceFrame() const;
    bool isPlaying() const { return m_isPlaying; }
    // The picture file shown: the recording or translating picture, else the selected voice's.
    QString voicePicture() const;
    // Only the voice picture takes touches.
    bool isIdle() const;

    void pressChanged();
    void pressEnded();

    Q_INVOKABLE void touchChanged();
    Q_INVOKABLE void touchEnded();

    // Emitted when the selected entry changes, so that the picture follows.
    void currentCatVoicesIndexChanged() { emit changed(); }

signals:
    void changed();

private:
    AudioManager* m_engine;
    Binding<qint64> m_currentCatVoicesIndex;
    bool m_isPlaying = false;
    bool m_touchOnPicture = false;
};
