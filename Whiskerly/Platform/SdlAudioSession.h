#pragma once

#include "AudioSession.h"

#include <QTimer>

#include <thread>
#include <vector>

// The desktop's audio session on SDL. Category, options and activation are only kept: a desktop has nothing
// to switch. Record permission is granted when SDL lists a microphone. The route is the default output
// device; route changes come from SDL's device events and from a change of the default output, read on the
// main thread by a timer, which also has a lost output opened again. There is no earpiece receiver, so
// the speaker override has nothing to do.
class SdlAudioSession final : public AudioSession {
public:
    // Opens the audio device; create it on the main thread, once the QGuiApplication exists.
    SdlAudioSession();
    ~SdlAudioSession() override;

    bool setCategory(Category category, int options, QString* error) override;
    bool setActive(bool active, QString* error) override;
    // Answers on a thread of its own.
    void requestRecordPermission(std::function<void(bool granted)> answer) override;
    AudioSessionRouteDescription currentRoute() const override;
    bool overrideOutputAudioPort(PortOverride port, QString* error) override;
    void addRouteChangeObserver(std::function<void(const AudioSessionRouteChangeNotification&)> observer) override;

    Category category() const { return m_category; }
    int categoryOptions() const { return m_options; }
    bool isActive() const { return m_active; }

    // The port type that an output device's name suggests; the loudspeaker unless it names something else.
    static QString portTypeForDeviceName(const QString& name);
    // Reads SDL's device events and the default output now (the timer does it four times a second).
    void checkRoute();

private:
    Category m_category = Category::playAndRecord;
    int m_options = noOptions;
    bool m_active = false;
    AudioSessionRouteDescription m_route;
    std::vector<std::function<void(const AudioSessionRouteChangeNotification&)>> m_observers;
    std::thread m_permissionThread;
    QTimer m_timer;
};
