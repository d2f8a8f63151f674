#pragma once

#include "ContentView.h"
#include "Device.h"
#include "FakeAudio.h"
#include "FakeMotionManager.h"
#include "Fakes.h"
#include "FakeNetwork.h"

#include <QPointingDevice>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

// The app's real window on fakes: virtual time, in-memory settings, recorded analytics, a fake
// audio engine platform and fake device motion.
class AppHarness {
public:
    // `http` serves the cross-promotion panel and its artwork; without one the harness's own fake does.
    AppHarness(Device::Idiom idiom, QSizeF bounds, bool eulaAccepted = true, HttpClient* http = nullptr);
    // The same window on real audio devices, the real main queue and the real clock.
    AppHarness(Device::Idiom idiom, QSizeF bounds, const AudioManager::Platform& realAudio);
    ~AppHarness();

    QQuickWindow* window() const { return m_window; }
    QQuickItem* item(const QString& objectName) const;
    QPoint centre(const QString& objectName) const;  // in window coordinates
    QImage grab();
    bool saveScreenshot(const QString& name);  // into the test output directory
    // Lets the window draw and the virtual main queue run what is due.
    void settle();

    FakeAudioPlatform fx;
    MemoryUserDefaults defaults;
    RecordingAnalytics analytics;
    FakeMotionManager motion;
    FakeHttpClient fakeHttp;
    RecordingStoreSheet storeSheet;
    ScriptedRandom crossPromoRandom;
    std::unique_ptr<AudioManager> engine;
    HomeScreenView* home = nullptr;
    ContentView* root = nullptr;
    QPointingDevice* touchScreen = nullptr;

private:
    void open(Device::Idiom idiom, QSizeF bounds, HttpClient* http);

    QObject m_owner;
    std::unique_ptr<QQmlApplicationEngine> m_qml;
    QQuickWindow* m_window = nullptr;
};
