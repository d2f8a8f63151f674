/*
 * Turns touches on the record button and the voice arrows into engine calls and selection changes,
 * and derives the button's look from engine state plus press flags. The first change of a touch
 * fixes which role, record, active or stop, receives the rest of it. Ending a recording by a long
 * hold or by a second tap meets in stopAndTranslate, which reads the voice through the shared
 * binding. Handlers finish in update, which signals at once and posts a single redraw, and that
 * redraw decides whether the pulse starts.
 */
#include "ButtonsView.h"

#include "AnalyticsClient.h"
#include "AudioManager.h"
#include "Canvas.h"
#include "Device.h"
#include "Localization.h"
#include "MainQueue.h"

#include <QPointer>

ButtonsView::ButtonsView(AudioManager* engine, Binding<qint64> currentCatVoicesIndex, QObject* parent)
    : QObject(parent), m_engine(engine), m_currentCatVoicesIndex(std::move(currentCatVoicesIndex))
{
    connect(m_engine, &AudioManager::isRecordingChanged, this, &ButtonsView::update);
    connect(m_engine, &AudioManager::isTranslatingChanged, this, &ButtonsView::update);
    update();  // the RECORD view comes on screen with the home screen, and pulses
}

// Every change redraws on a later turn of the main loop; a drawing sees all changes of one handler.
void ButtonsView::update()
{
    emit changed();
    if (m_redrawPosted)
        return;
    m_redrawPosted = true;
    // The guarded pointer turns null if the view is destroyed before the posted turn runs, and the
    // task then does nothing.
    QPointer<ButtonsView> self(this);
    MainQueue::main().async([self] {
        if (self)
            self->redraw();
    });
}

void ButtonsView::redraw()
{
    // Cleared first, so that a change made during this redraw can post another one.
    m_redrawPosted = false;
    const Label label = recordButtonLabel();
    // Compared with the label last drawn: one that changes and returns before this turn does not
    // count as newly shown and starts no pulse.
    const bool cameOnScreen = m_drawnLabel != label;
    m_drawnLabel = label;
    if (cameOnScreen && (label == Label::record || label == Label::active))
        dimRecordingButton();
}

// A press that began as record keeps the record label although the engine starts recording under
// it. Otherwise an idle engine gives record, recording alone gives active, and translating alone
// gives stop. Recording and translating together give none, as does translating while the active
// press is still down.
ButtonsView::Label ButtonsView::recordButtonLabel() const
{
    const bool recording = m_engine->isRecording();
    const bool translating = m_engine->isTranslating();
    if (m_isRecordingPressed)
        return Label::record;
    if (!recording && !translating)
        return Label::record;
    if (recording && !translating)
        return Label::active;
    if (recording || !translating || m_isRecordingActivePressed || m_isRecordingPressed)
        return Label::none;
    return Label::stop;
}

QString ButtonsView::recordButtonView() const
{
    switch (recordButtonLabel()) {
    case Label::record: return QStringLiteral("record");
    case Label::active: return QStringLiteral("active");
    case Label::stop: return QStringLiteral("stop");
    case Label::none: break;
    }
    return QStringLiteral("none");
}

QRectF ButtonsView::leftArrowFrame() const
{
    return canvasFrame(leftArrowRect(Device::idiom() == Device::Idiom::Phone));
}

QRectF ButtonsView::recordFrame() const
{
    return canvasFrame(recordRect(Device::idiom() == Device::Idiom::Phone));
}

QRectF ButtonsView::rightArrowFrame() const
{
    return canvasFrame(rightArrowRect(Device::idiom() == Device::Idiom::Phone));
}

QString ButtonsView::noSpeechTitle()
{
    return localized(QStringLiteral("No Speech Detected"));
}

QString ButtonsView::noSpeechMessage()
{
    return localized(QStringLiteral("Please try again."));
}

QString ButtonsView::noSpeechDismiss()
{
    return localized(QStringLiteral("\U0001F63F"));
}

// The picture follows the engine sooner than the label does: while the record press is held and
// the engine records, this answers recording_active_selected although recordButtonLabel still
// answers record.
QString ButtonsView::recordButtonImageName() const
{
    const bool recording = m_engine->isRecording();
    const bool translating = m_engine->isTranslating();
    const bool pressed = m_isRecordingActivePressed || m_isRecordingPressed;
    if (recording && !translating)
        return pressed ? QStringLiteral("recording_active_selected") : QStringLiteral("recording_active");
    if (!recording && translating && !pressed)
        return m_isStopPressed ? QStringLiteral("recording_stop_selected") : QStringLiteral("recording_stop");
    return m_isRecordingPressed ? QStringLiteral("recording_selected") : QStringLiteral("recording");
}

QString ButtonsView::recordBackgroundImageName() const
{
    const bool pressed = m_isRecordingActivePressed || m_isRecordingPressed;
    if (m_engine->isRecording() && !m_engine->isTranslating() && pressed)
        return QStringLiteral("recording_selected");
    return QStringLiteral("recording");
}

QString ButtonsView::leftArrowImage() const
{
    return m_isLeftPressed ? QStringLiteral("left_arrow_selected") : QStringLiteral("left_arrow");
}

QString ButtonsView::rightArrowImage() const
{
    return m_isRightPressed ? QStringLiteral("right_arrow_selected") : QStringLiteral("right_arrow");
}

void ButtonsView::dimRecordingButton()
{
    // Fades to 0.1 in 0.5 s and back, without end; the drawing layer runs the animation.
    m_recordingButtonOpacity = pulseOpacity;
    m_isPulsing = true;
    emit changed();
}

void ButtonsView::setOpacityWithoutAnimation(double value)
{
    // A running pulse stops at once.
    m_recordingButtonOpacity = value;
    m_isPulsing = false;
    update();
}

// Runs on every change of the touch. The flag lets just the first one through, so recording starts
// once and the hold is timed from the start of the press.
void ButtonsView::recordPressed()
{
    if (m_isRecordingPressed)
        return;
    m_isRecordingPressed = true;
    m_engine->startRecording();
    m_startTime = Clock::current().now();
    update();
}

// Tells a hold from a tap. A press longer than holdThreshold ends the recording and translates it;
// one of exactly that length or less leaves the engine recording, so the button becomes the active
// one and the next tap ends it.
void ButtonsView::recordReleased()
{
    if (m_startTime && Clock::current().now() - *m_startTime > holdThreshold)
        stopAndTranslate();
    m_isRecordingPressed = false;
    setOpacityWithoutAnimation(1.0);
}

void ButtonsView::activePressed()
{
    if (m_isRecordingActivePressed)
        return;
    m_isRecordingActivePressed = true;
    update();
}

void ButtonsView::activeReleased()
{
    stopAndTranslate();
    setOpacityWithoutAnimation(1.0);
}

void ButtonsView::stopPressed()
{
    if (m_isStopPressed)
        return;
    m_isStopPressed = true;
    update();
}

void ButtonsView::stopReleased()
{
    // Asked again at the lift because the translation may have ended since the press; then there
    // is nothing to cancel and just the press flag is cleared.
    if (m_engine->isTranslating()) {
        // The list stays; the next translation replaces it. A clip already sounding plays to its end.
        for (const auto& item : m_engine->workItemQueue())
            item->cancel();
        m_engine->setIsTranslating(false);
    }
    m_isStopPressed = false;
    update();
}

// Ends the recording with the selected voice and logs one event for the outcome. Without speech it
// also raises the alert flag, which dismissNoSpeechAlert lowers. The press flags are cleared on
// both paths, so the label afterwards depends on the engine alone.
void ButtonsView::stopAndTranslate()
{
    const qint64 voice = m_currentCatVoicesIndex();
    m_engine->stopRecording(int(voice));
    if (!m_engine->latestRecordingHasSpeech()) {
        m_noSpeechDetectedAlert = true;
        AnalyticsClient::shared().logEvent(QStringLiteral("translationFail"));
    } else {
        AnalyticsClient::shared().logEvent(
            QStringLiteral("translation"),
            {{QStringLiteral("voice"), m_currentCatVoicesIndex()}, {QStringLiteral("length"), m_engine->duration()}});
    }
    m_isRecordingActivePressed = false;
    m_isRecordingPressed = false;
    m_isStopPressed = false;
    update();
}

void ButtonsView::leftArrowPressed()
{
    m_isLeftPressed = true;
    update();
}

// The selection moves on the lift, not on the press, and wraps: from entry 0 the index becomes -1
// and is replaced by voiceEntryCount - 1.
void ButtonsView::leftArrowReleased()
{
    m_isLeftPressed = false;
    qint64 index = m_currentCatVoicesIndex() - 1;
    if (index < 0)
        index = voiceEntryCount - 1;
    m_currentCatVoicesIndex.set(index);
    update();
}

void ButtonsView::rightArrowPressed()
{
    m_isRightPressed = true;
    update();
}

void ButtonsView::rightArrowReleased()
{
    m_isRightPressed = false;
    qint64 index = m_currentCatVoicesIndex() + 1;
    // Stepping right from entry voiceEntryCount - 1 reaches voiceEntryCount, which is no entry, so
    // the selection returns to 0.
    if (index >= voiceEntryCount)
        index = 0;
    m_currentCatVoicesIndex.set(index);
    update();
}

void ButtonsView::recordTouchChanged()
{
    // The label can change under the finger. Without this latch, a touch on stop whose translation
    // ends midway would find the record label on its next change and start a recording.
    if (!m_touchOwner)
        m_touchOwner = recordButtonLabel();
    switch (*m_touchOwner) {
    case Label::record: recordPressed(); break;
    case Label::active: activePressed(); break;
    case Label::stop: stopPressed(); break;
    case Label::none: break;
    }
}

void ButtonsView::recordTouchEnded()
{
    if (!m_touchOwner)
        return;
    const Label owner = *m_touchOwner;
    // Released before the handler runs, so the next touch chooses its role afresh; an end without
    // a preceding change returns above.
    m_touchOwner.reset();
    switch (owner) {
    case Label::record: recordReleased(); break;
    case Label::active: activeReleased(); break;
    case Label::stop: stopReleased(); break;
    case Label::none: break;
    }
}

void ButtonsView::dismissNoSpeechAlert()
{
    m_noSpeechDetectedAlert = false;
    update();
}
