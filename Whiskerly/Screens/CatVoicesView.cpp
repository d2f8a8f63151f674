/*
 * Chooses the panel's picture from the engine's state and plays the selected voice's preview when
 * the picture is touched. A touch is accepted only if it starts while the engine is idle, and
 * plays once however often it moves. Engine changes are passed on as this object's own change
 * signal.
 */
#include "CatVoicesView.h"

#include "AnalyticsClient.h"
#include "AudioManager.h"
#include "Canvas.h"
#include "Device.h"

CatVoicesView::CatVoicesView(AudioManager* engine, Binding<qint64> currentCatVoicesIndex, QObject* parent)
    : QObject(parent), m_engine(engine), m_currentCatVoicesIndex(std::move(currentCatVoicesIndex))
{
    connect(m_engine, &AudioManager::isRecordingChanged, this, &CatVoicesView::changed);
    connect(m_engine, &AudioManager::isTranslatingChanged, this, &CatVoicesView::changed);
}

QRectF CatVoicesView::voiceFrame() const
{
    return canvasFrame(voiceRect(Device::idiom() == Device::Idiom::Phone));
}

bool CatVoicesView::isIdle() const
{
    return !m_engine->isRecording() && !m_engine->isTranslating();
}

QString CatVoicesView::voicePicture() const
{
    if (m_engine->isRecording())
        return pictureFileName(QStringLiteral("recording_text"), QStringLiteral("jpg"), false);
    if (m_engine->isTranslating())
        return pictureFileName(QStringLiteral("translating_text"), QStringLiteral("jpg"), false);
    // Indexes count from 0 and picture names from 1: index 0 gives cat_voice_01. The fixed zero
    // suits single-digit numbers only.
    return pictureFileName(QStringLiteral("cat_voice_0") + QString::number(m_currentCatVoicesIndex() + 1),
                           QStringLiteral("jpg"), false);
}

void CatVoicesView::pressChanged()
{
    if (m_isPlaying)
        return;
    m_isPlaying = true;
    const qint64 i = m_currentCatVoicesIndex();
    const auto& library = m_engine->previewLibrary();
    // An index outside the library plays nothing, but the press is still logged, with -1 instead
    // of a cell index.
    if (i >= 0 && i < library.size())
        m_engine->playSound(library[i]);
    AnalyticsClient::shared().logEvent(QStringLiteral("soundboard"), {{QStringLiteral("sound"), -1}});
    emit changed();
}

void CatVoicesView::pressEnded()
{
    m_isPlaying = false;
    emit changed();
}

void CatVoicesView::touchChanged()
{
    // A touch that goes down on the recording or translating picture does nothing.
    if (!m_touchOnPicture) {
        // Tested only at the start: a touch already accepted continues even if the engine becomes
        // busy.
        if (!isIdle())
            return;
        m_touchOnPicture = true;
    }
    pressChanged();
}

void CatVoicesView::touchEnded()
{
    // Ends only an accepted touch, so a refused one sends no change signal.
    if (!m_touchOnPicture)
        return;
    m_touchOnPicture = false;
    pressEnded();
}
