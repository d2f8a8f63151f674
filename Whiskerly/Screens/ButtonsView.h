/*
 * Declares the state and handlers behind the recording controls, for a drawing layer that reads
 * properties and reports touches. All changing properties share one signal, so any change makes
 * bindings read them again, while frames and alert texts are constant. The record button's touches
 * go through recordTouchChanged and recordTouchEnded, which choose among the record, active and
 * stop handlers; the arrows' touches call their handlers directly. The engine and the voice index
 * live outside the object and are read afresh on use, so no copy can go stale.
 */
#pragma once

#include "Binding.h"

#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AudioManager;

// The row of recording controls: the left arrow, the record button on its background, the right
// arrow, and the no-speech alert.
class ButtonsView : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isLeftPressed READ isLeftPressed NOTIFY changed)
    Q_PROPERTY(bool isRecordingPressed READ isRecordingPressed NOTIFY changed)
    Q_PROPERTY(bool isRecordingActivePressed READ isRecordingActivePressed NOTIFY changed)
    Q_PROPERTY(bool isStopPressed READ isStopPressed NOTIFY changed)
    Q_PROPERTY(bool isRightPressed READ isRightPressed NOTIFY changed)
    Q_PROPERTY(bool noSpeechDetectedAlert READ noSpeechDetectedAlert NOTIFY changed)
    Q_PROPERTY(double recordingButtonOpacity READ recordingButtonOpacity NOTIFY changed)
    Q_PROPERTY(bool isPulsing READ isPulsing NOTIFY changed)
    Q_PROPERTY(Label recordButtonLabel READ recordButtonLabel NOTIFY changed)
    Q_PROPERTY(QString recordButtonImageName READ recordButtonImageName NOTIFY changed)
    Q_PROPERTY(QString recordBackgroundImageName READ recordBackgroundImageName NOTIFY changed)
    Q_PROPERTY(QString leftArrowImage READ leftArrowImage NOTIFY changed)
    Q_PROPERTY(QString rightArrowImage READ rightArrowImage NOTIFY changed)
    Q_PROPERTY(QString recordButtonView READ recordButtonView NOTIFY changed)
    Q_PROPERTY(QRectF leftArrowFrame READ leftArrowFrame CONSTANT)
    Q_PROPERTY(QRectF recordFrame READ recordFrame CONSTANT)
    Q_PROPERTY(QRectF rightArrowFrame READ rightArrowFrame CONSTANT)
    Q_PROPERTY(QString noSpeechTitle READ noSpeechTitle CONSTANT)
    Q_PROPERTY(QString noSpeechMessage READ noSpeechMessage CONSTANT)
    Q_PROPERTY(QString noSpeechDismiss READ noSpeechDismiss CONSTANT)

public:
    // Which picture view the record button shows.
    enum class Label { record, active, none, stop };
    Q_ENUM(Label)

    static constexpr double holdThreshold = 0.5;
    // The low end of the pulse; the resting opacity is 1.0.
    static constexpr double pulseOpacity = 0.1;
    // Seconds for one direction, so a full fade out and back takes 1 s.
    static constexpr double pulseHalfPeriod = 0.5;
    // Valid voice indexes are 0 to 5; the arrows wrap at both ends.
    static constexpr qint64 voiceEntryCount = 6;

    // The engine must not be null: the constructor connects to its signals at once.
    ButtonsView(AudioManager* engine, Binding<qint64> currentCatVoicesIndex, QObject* parent = nullptr);

    // Canvas rectangles (x, y, width, height) for a phone and for every other device.
    static QRectF leftArrowRect(bool phone) { return phone ? QRectF(35, 191, 82, 52) : QRectF(70, 340, 209, 90); }
    // The three controls sit side by side with a gap of one unit. On a phone the left arrow ends
    // at 35 + 82 = 117, this starts at 118 and ends at 202, and the right arrow starts at 203.
    // Change one width and its neighbours must move too.
    static QRectF recordRect(bool phone) { return phone ? QRectF(118, 191, 84, 52) : QRectF(280, 340, 208, 90); }
    static QRectF rightArrowRect(bool phone) { return phone ? QRectF(203, 191, 82, 52) : QRectF(489, 340, 209, 90); }

    bool isLeftPressed() const { return m_isLeftPressed; }
    bool isRecordingPressed() const { return m_isRecordingPressed; }
    bool isRecordingActivePressed() const { return m_isRecordingActivePressed; }
    bool isStopPressed() const { return m_isStopPressed; }
    bool isRightPressed() const { return m_isRightPressed; }
    bool noSpeechDetectedAlert() const { return m_noSpeechDetectedAlert; }
    // Clock time of the latest record press, none before the first. It is kept after the release.
    std::optional<double> startTime() const { return m_startTime; }
    double recordingButtonOpacity() const { return m_recordingButtonOpacity; }
    bool isPulsing() const { return m_isPulsing; }

    Label recordButtonLabel() const;
    QString recordButtonView() const;  // "record", "active", "none" or "stop", for the drawing layer
    QRectF leftArrowFrame() const;
    QRectF recordFrame() const;
    QRectF rightArrowFrame() const;
    static QString noSpeechTitle();
    static QString noSpeechMessage();
    static QString noSpeechDismiss();
    // Chosen from the engine and press flags separately from recordButtonLabel, so a new state has
    // to be added to both.
    QString recordButtonImageName() const;
    QString recordBackgroundImageName() const;
    QString leftArrowImage() const;
    QString rightArrowImage() const;

    // Handlers of the record button's three views, the arrows and the alert.
    void recordPressed();
    void recordReleased();
    void activePressed();
    void activeReleased();
    void stopPressed();
    void stopReleased();
    // Shared end of a long hold and of an active press; it clears all three press flags of the
    // record button.
    void stopAndTranslate();
    void leftArrowPressed();
    void leftArrowReleased();
    void rightArrowPressed();
    void rightArrowReleased();

    // Touches from the drawing layer. A touch keeps the view it went down on until it ends,
    // however the button changes under it.
    Q_INVOKABLE void recordTouchChanged();
    Q_INVOKABLE void recordTouchEnded();
    // Arrows need no touch owner: a repeated change only sets the same flag again, and the index
    // moves on release.
    Q_INVOKABLE void leftTouchChanged() { leftArrowPressed(); }
    Q_INVOKABLE void leftTouchEnded() { leftArrowReleased(); }
    Q_INVOKABLE void rightTouchChanged() { rightArrowPressed(); }
    Q_INVOKABLE void rightTouchEnded() { rightArrowReleased(); }
    Q_INVOKABLE void dismissNoSpeechAlert();

signals:
    // Emitted at the time of each change, ahead of the posted redraw.
    void changed();

private:
    void update();
    void redraw();
    void dimRecordingButton();
    void setOpacityWithoutAnimation(double value);

    // Not owned; it must outlive this object's use of it.
    AudioManager* m_engine;
    // Getter and setter for the owner's index, so a step made here is seen by other holders of the
    // same binding.
    Binding<qint64> m_currentCatVoicesIndex;
    bool m_isLeftPressed = false;
    bool m_isRecordingPressed = false;
    bool m_isRecordingActivePressed = false;
    bool m_isStopPressed = false;
    bool m_isRightPressed = false;
    bool m_noSpeechDetectedAlert = false;
    std::optional<double> m_startTime;
    double m_recordingButtonOpacity = 1.0;
    bool m_isPulsing = false;

    // Holds a value only while a record button touch is in progress.
    std::optional<Label> m_touchOwner;
    // Empty until the first redraw, so the first label always counts as newly on screen and a
    // record label starts pulsing.
    std::optional<Label> m_drawnLabel;
    bool m_redrawPosted = false;
};
