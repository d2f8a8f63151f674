#pragma once

#include "ButtonsView.h"
#include "CatCallsView.h"
#include "CatVoicesView.h"
#include "NoticeView.h"
#include "ScenePhase.h"
#include "TopRowView.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AudioManager;
class MotionManager;
class SoundBoardManager;
struct DeviceMotion;

// The app's one screen: it owns the selected voice entry and the notice flag that its elements
// share, opens the first-run notice until it is accepted, and answers a shake while active.
class HomeScreenView : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qint64 currentCatVoicesIndex READ currentCatVoicesIndex NOTIFY currentCatVoicesIndexChanged)
    Q_PROPERTY(bool easterEggShowing READ easterEggShowing NOTIFY easterEggChanged)
    Q_PROPERTY(double easterEggScale READ easterEggScale NOTIFY easterEggChanged)
    Q_PROPERTY(double easterEggScaleAnimation READ easterEggScaleAnimation NOTIFY easterEggChanged)
    Q_PROPERTY(bool noticeIsShowing READ noticeIsShowing NOTIFY noticeChanged)
    Q_PROPERTY(NoticeView* notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(NoticeView* noticeOnScreen READ noticeOnScreen NOTIFY noticeChanged)
    Q_PROPERTY(double noticeAnimationSeconds MEMBER noticeAnimationSeconds CONSTANT)
    Q_PROPERTY(double defaultAnimationSeconds MEMBER defaultAnimationSeconds CONSTANT)
    Q_PROPERTY(ButtonsView* buttons READ buttons CONSTANT)
    Q_PROPERTY(CatVoicesView* catVoices READ catVoices CONSTANT)
    Q_PROPERTY(CatCallsView* catCalls READ catCalls CONSTANT)
    Q_PROPERTY(TopRowView* topRow READ topRow CONSTANT)

public:
    static constexpr double shakeThreshold = 2.0;
    static constexpr double motionUpdateInterval = 0.1;
    static constexpr double easterEggSeconds = 1.5;
    static constexpr double easterEggGrownScale = 1.1;
    // The notice comes and goes with a linear animation of its own.
    static constexpr double noticeAnimationSeconds = 0.05;
    // The platform's default animation, easing in and out: the shake picture fades in with it.
    static constexpr double defaultAnimationSeconds = 0.35;

    HomeScreenView(AudioManager* engine, MotionManager* motion, QObject* parent = nullptr);  // the shared selection
    HomeScreenView(AudioManager* engine, MotionManager* motion, SoundBoardManager& selection,
                   QObject* parent = nullptr);
    ~HomeScreenView() override;

    qint64 currentCatVoicesIndex() const { return m_currentCatVoicesIndex; }
    void setCurrentCatVoicesIndex(qint64 index);
    bool easterEggShowing() const { return m_easterEggShowing; }
    double easterEggScale() const { return m_easterEggScale; }
    // Seconds over which the drawing eases to the current scale; 0 sets it at once.
    double easterEggScaleAnimation() const { return m_easterEggScaleAnimation; }
    bool noticeIsShowing() const { return m_noticeIsShowing; }
    void setNoticeIsShowing(bool showing);
    // The notice while it is showing, else none.
    NoticeView* notice() const { return m_noticeIsShowing ? m_notice : nullptr; }
    // The notice being drawn: the one showing, or the last one while it fades out.
    NoticeView* noticeOnScreen() const { return m_notice; }
    ButtonsView* buttons() const { return m_buttons; }
    CatVoicesView* catVoices() const { return m_catVoices; }
    CatCallsView* catCalls() const { return m_catCalls; }
    TopRowView* topRow() const { return m_topRow; }

    Q_INVOKABLE void appear();
    // ContentView never sends the same phase twice in a row, so through that connection each call
    // is a first phase or a real change.
    void scenePhaseChanged(ScenePhase phase);
    static bool eulaAccepted();
    void startShakeDetection();
    void stopShakeDetection();
    void handleMotion(const DeviceMotion& motion);

signals:
    void currentCatVoicesIndexChanged();
    void easterEggChanged();
    // The two animated steps of a shake, after their values are set: the picture comes on screen
    // with the default animation, then grows over easterEggScaleAnimation.
    void easterEggAppearing();
    void easterEggGrowing();
    void noticeChanged();

private:
    void showEasterEgg();
    void growEasterEgg();
    void hideEasterEgg();

    AudioManager* m_engine;
    MotionManager* m_motionManager;
    qint64 m_currentCatVoicesIndex = 0;
    bool m_easterEggShowing = false;
    double m_easterEggScale = 1.0;
    // Zero at first, so the first scale is set without easing.
    double m_easterEggScaleAnimation = 0.0;
    bool m_noticeIsShowing = false;
    NoticeView* m_notice = nullptr;
    // The four elements are CONSTANT properties: QML may read each pointer once and keep it, so
    // none may be replaced after QML has seen it.
    ButtonsView* m_buttons = nullptr;
    CatVoicesView* m_catVoices = nullptr;
    CatCallsView* m_catCalls = nullptr;
    TopRowView* m_topRow = nullptr;
};
