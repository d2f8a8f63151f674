#pragma once

#include "ContentView.h"
#include "Device.h"
#include "FakeAudio.h"
#include "FakeMotionManager.h"
#include "Fakes.h"
#include "FakeNetwork.h"
#include "SoundBoardManager.h"

#include <QMap>
#include <QPointingDevice>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

class VirtualAnimations;

// The app's real window on fakes: virtual time, in-memory settings, recorded analytics, a fake
// audio engine platform and fake device motion.
class AppHarness {
public:
    // `http` serves the cross-promotion panel and `network` its artwork; without them the harness's
    // own fakes do.
    AppHarness(Device::Idiom idiom, QSizeF bounds, bool eulaAccepted = true, HttpClient* http = nullptr,
               QQmlNetworkAccessManagerFactory* network = nullptr);
    // The same window on real audio devices, the real main queue and the real clock.
    AppHarness(Device::Idiom idiom, QSizeF bounds, const AudioManager::Platform& realAudio);
    ~AppHarness();

    QQuickWindow* window() const { return m_window; }
    QQuickItem* item(const QString& objectName) const;
    QPoint centre(const QString& objectName) const;  // in window coordinates
    QPoint cellCentre(int row, int column) const;
    // The topmost item that draws at `at` (window coordinates).
    QQuickItem* topmost(QPointF at) const;
    QImage grab();
    bool saveScreenshot(const QString& name);  // into the test output directory, which it creates
    // Lets the window draw and the virtual main queue run what is due.
    void settle();

    // The next recording hears a loud voice all along (the default recorder hears silence).
    void nextRecordingIsLoud();

    // From now on the window's animations run on virtual time, moved by advance().
    void animateInVirtualTime();
    // Moves virtual time (and the animations, when they follow it) in steps of at most 10 ms,
    // letting the window draw at every step.
    void advance(double seconds);

    // Fingers on the touch screen, by id: each call is one touch event in which every other finger
    // still down stays where it is.
    void fingerDown(int id, QPoint at);
    void fingerMove(int id, QPoint to);
    void fingerUp(int id);
    QPoint fingerAt(int id) const { return m_fingers.value(id); }
    // The system cancels every touch (as when it takes the screen for a gesture of its own).
    void cancelTouches();

    FakeAudioPlatform fx;
    MemoryUserDefaults defaults;
    RecordingAnalytics analytics;
    FakeMotionManager motion;
    FakeHttpClient fakeHttp;
    FakeNetwork fakeNetwork;
    RecordingStoreSheet storeSheet;
    ScriptedRandom crossPromoRandom;
    std::unique_ptr<AudioManager> engine;
    // The window's own selection model, on the harness's main queue and clock.
    std::unique_ptr<SoundBoardManager> selection;
    HomeScreenView* home = nullptr;
    ContentView* root = nullptr;
    QPointingDevice* touchScreen = nullptr;

private:
    void open(Device::Idiom idiom, QSizeF bounds, HttpClient* http, QQmlNetworkAccessManagerFactory* network);
    void sendTouch(int id, QEventPoint::State state, QPoint at);

    QObject m_owner;
    std::unique_ptr<QQmlApplicationEngine> m_qml;
    QQuickWindow* m_window = nullptr;
    std::unique_ptr<VirtualAnimations> m_animations;
    QMap<int, QPoint> m_fingers;
};
