/*
 * Builds the home screen's parts around one voice index and one notice flag, handing out accessors
 * so that the values themselves stay here. Appearing opens the notice unless acceptance is stored.
 * While the scene is active, motion samples reach handleMotion; a strong enough one shows the
 * shake picture, plays a sound and schedules the picture's removal.
 */
#include "HomeScreenView.h"

#include "AnalyticsClient.h"
#include "AudioManager.h"
#include "ButtonsView.h"
#include "CatVoicesView.h"
#include "MotionManager.h"
#include "NoticeView.h"
#include "SoundBoardManager.h"
#include "UserDefaults.h"

#include <QPointer>

#include <cmath>

HomeScreenView::HomeScreenView(AudioManager* engine, MotionManager* motion, QObject* parent)
    : HomeScreenView(engine, motion, SoundBoardManager::shared(), parent)
{
}

HomeScreenView::HomeScreenView(AudioManager* engine, MotionManager* motion, SoundBoardManager& selection,
                               QObject* parent)
    : QObject(parent), m_engine(engine), m_motionManager(motion)
{
    // The buttons and the voice panel share this pair: an arrow release writes through the setter,
    // whose signal then makes the panel refresh.
    const Binding<qint64> index{[this] { return m_currentCatVoicesIndex; },
                                [this](qint64 v) { setCurrentCatVoicesIndex(v); }};
    m_buttons = new ButtonsView(engine, index, this);
    m_catVoices = new CatVoicesView(engine, index, this);
    m_catCalls = new CatCallsView(selection, this);
    m_topRow = new TopRowView({[this] { return m_noticeIsShowing; }, [this](bool v) { setNoticeIsShowing(v); }}, this);
    connect(this, &HomeScreenView::currentCatVoicesIndexChanged, m_catVoices,
            &CatVoicesView::currentCatVoicesIndexChanged);
}

HomeScreenView::~HomeScreenView() = default;

void HomeScreenView::setCurrentCatVoicesIndex(qint64 index)
{
    m_currentCatVoicesIndex = index;
    emit currentCatVoicesIndexChanged();
}

void HomeScreenView::setNoticeIsShowing(bool showing)
{
    // A repeated true would otherwise replace the notice already on screen with a fresh,
    // transparent one.
    if (showing == m_noticeIsShowing)
        return;
    m_noticeIsShowing = showing;
    if (showing) {
        // Every showing starts transparent and unpressed. The last notice stayed for its fade-out.
        if (m_notice)
            m_notice->deleteLater();
        m_notice = new NoticeView({[this] { return m_noticeIsShowing; }, [this](bool v) { setNoticeIsShowing(v); }},
                                  this);
    }
    emit noticeChanged();
}

bool HomeScreenView::eulaAccepted()
{
    // A missing value, or one of another type, counts as not accepted.
    return userDefaultBool(eulaKey).value_or(false);
}

void HomeScreenView::appear()
{
    if (eulaAccepted())
        return;
    setNoticeIsShowing(true);
}

void HomeScreenView::scenePhaseChanged(ScenePhase phase)
{
    if (phase == ScenePhase::active)
        startShakeDetection();
    else
        stopShakeDetection();
}

void HomeScreenView::startShakeDetection()
{
    if (!m_motionManager->isDeviceMotionAvailable())
        return;
    // A repeated active phase leaves running updates alone instead of starting them again.
    if (m_motionManager->isDeviceMotionActive())
        return;
    m_motionManager->setDeviceMotionUpdateInterval(motionUpdateInterval);
    QPointer<HomeScreenView> self(this);
    m_motionManager->startDeviceMotionUpdates([self](const std::optional<DeviceMotion>& motion) {
        // Skips samples without motion data, and those that arrive after the screen is gone.
        if (self && motion)
            self->handleMotion(*motion);
    });
}

void HomeScreenView::stopShakeDetection()
{
    if (m_motionManager->isDeviceMotionAvailable())
        m_motionManager->stopDeviceMotionUpdates();
}

void HomeScreenView::handleMotion(const DeviceMotion& motion)
{
    const auto& a = motion.userAcceleration;
    // Shaking on while the picture is up neither restarts it nor schedules a second removal.
    if (m_easterEggShowing)
        return;
    // Each axis is tested by itself, in either direction: -2.1 on one axis is a shake, while 1.9
    // on all three is not, although their combined length is about 3.3.
    if (!(std::abs(a.x) > shakeThreshold || std::abs(a.y) > shakeThreshold || std::abs(a.z) > shakeThreshold))
        return;
    // The last shake left the scale at 1.1. Going back to 1.0 with a zero duration makes the
    // picture start at normal size at once, before growEasterEgg sets the animated growth.
    m_easterEggScale = 1.0;
    m_easterEggScaleAnimation = 0.0;
    emit easterEggChanged();
    showEasterEgg();
    growEasterEgg();
    QPointer<HomeScreenView> self(this);
    // The removal is due after the same 1.5 seconds that the growth takes.
    MainQueue::main().asyncAfter(easterEggSeconds, std::make_shared<WorkItem>([self] {
                                     if (self)
                                         self->hideEasterEgg();
                                 }));
}

void HomeScreenView::showEasterEgg()
{
    m_easterEggShowing = true;
    emit easterEggChanged();
    emit easterEggAppearing();
    const auto& library = m_engine->soundboardLibrary();
    // The sound is the sixth entry, so a shorter library shows the picture in silence.
    if (library.size() >= 6)
        m_engine->playSound(library[5]);
}

void HomeScreenView::growEasterEgg()
{
    m_easterEggScale = easterEggGrownScale;
    m_easterEggScaleAnimation = easterEggSeconds;
    emit easterEggChanged();
    emit easterEggGrowing();
}

void HomeScreenView::hideEasterEgg()
{
    m_easterEggShowing = false;
    emit easterEggChanged();
    // Logged when the picture goes, so one accepted shake gives one event, however many samples
    // passed the threshold meanwhile.
    AnalyticsClient::shared().logEvent(QStringLiteral("shake"));
}
