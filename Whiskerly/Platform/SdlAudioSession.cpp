/*
 * Reports the default output as the audio route and tells observers when it changes. A timer
 * drives checkRoute(), which empties SDL's event queue, has the output checked, and compares a
 * fresh currentRoute() with the stored m_route. The device events only shape the log line; the
 * comparison alone decides whether observers are called. Permission requests run apart from this,
 * on a thread that the session joins.
 */
#include "SdlAudioSession.h"

#include "SdlAudioDevice.h"

#include <QLoggingCategory>

#include <SDL.h>

Q_LOGGING_CATEGORY(lcAudioSession, "whiskerly.audio.session", QtWarningMsg)

namespace {
// Compares type and name position by position, so the same outputs in another order count as
// different.
bool sameOutputs(const AudioSessionRouteDescription& a, const AudioSessionRouteDescription& b)
{
    if (a.outputs.size() != b.outputs.size())
        return false;
    for (qsizetype i = 0; i < a.outputs.size(); ++i) {
        if (a.outputs[i].portType != b.outputs[i].portType || a.outputs[i].portName != b.outputs[i].portName)
            return false;
    }
    return true;
}
} // namespace

SdlAudioSession::SdlAudioSession()
{
    SdlAudioDevice::open();
    // Taken before the timer starts, so the first tick compares with the route at creation and
    // does not report it as a change.
    m_route = currentRoute();
    m_timer.setInterval(250);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { checkRoute(); });
    m_timer.start();
}

SdlAudioSession::~SdlAudioSession()
{
    // Destroying a joinable std::thread ends the program, so this waits until the answer has
    // returned. The answer must therefore not destroy the session from its own thread.
    if (m_permissionThread.joinable())
        m_permissionThread.join();
}

bool SdlAudioSession::setCategory(Category category, int options, QString*)
{
    m_category = category;
    m_options = options;
    return true;
}

bool SdlAudioSession::setActive(bool active, QString*)
{
    m_active = active;
    return true;
}

void SdlAudioSession::requestRecordPermission(std::function<void(bool granted)> answer)
{
    // Nobody is asked on a desktop: the microphone may be used when there is one.
    const bool granted = SdlAudioDevice::open().captureDeviceCount() > 0;
    // Assigning to a std::thread that is still joinable would end the program. A second request
    // thus blocks until the first answer returns, so an answer must not wait for the thread that
    // makes requests.
    if (m_permissionThread.joinable())
        m_permissionThread.join();
    m_permissionThread = std::thread([answer = std::move(answer), granted] { answer(granted); });
}

QString SdlAudioSession::portTypeForDeviceName(const QString& name)
{
    const QString n = name.toLower();
    auto has = [&n](std::initializer_list<const char*> words) {
        for (const char* word : words) {
            if (n.contains(QLatin1String(word)))
                return true;
        }
        return false;
    };
    // The first match wins, so the order ranks the connection above the shape: “USB Headset” gives
    // portUSBAudio, not portHeadphones. The words must be lower case, because they are matched
    // against the lowered name.
    if (has({"bluetooth", "bluez", "a2dp", "airpods"}))
        return portBluetoothA2DP;
    if (has({"usb"}))
        return portUSBAudio;
    if (has({"headphone", "headset", "earphone", "earbud"}))
        return portHeadphones;
    if (has({"hdmi", "displayport", "line out", "lineout", "digital", "s/pdif", "spdif", "iec958"}))
        return portLineOut;
    return portBuiltInSpeaker;
}

AudioSessionRouteDescription SdlAudioSession::currentRoute() const
{
    AudioSessionRouteDescription route;
    const QString name = SdlAudioDevice::open().defaultOutputName();
    // Without a default output the list stays empty, so losing the last output also shows up as a
    // route change.
    if (!name.isEmpty())
        route.outputs.append({portTypeForDeviceName(name), name});
    return route;
}

bool SdlAudioSession::overrideOutputAudioPort(PortOverride, QString*)
{
    return true;
}

void SdlAudioSession::addRouteChangeObserver(std::function<void(const AudioSessionRouteChangeNotification&)> observer)
{
    m_observers.push_back(std::move(observer));
}

void SdlAudioSession::checkRoute()
{
    SDL_Event events[32];
    int count = 0;
    bool devicesChanged = false;
    while ((count = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED)) > 0) {
        devicesChanged = true;
        for (int i = 0; i < count; ++i)
            qCDebug(lcAudioSession) << (events[i].type == SDL_AUDIODEVICEADDED ? "added" : "removed")
                                    << (events[i].adevice.iscapture ? "input" : "output") << events[i].adevice.which;
    }
    // Nothing else reads SDL's queue: keep it from filling up.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // A lost output (the audio server went away) is opened again here or at the next play.
    SdlAudioDevice::open().checkOutput();
    // Every device is announced once at start; only a change of the outputs is a route change.
    const AudioSessionRouteDescription route = currentRoute();
    if (sameOutputs(route, m_route))
        return;
    qCInfo(lcAudioSession) << "route changed" << (devicesChanged ? "with device events" : "to another default");
    const AudioSessionRouteDescription previous = m_route;
    // Stored before the observers run, so one that calls checkRoute() itself is compared with the
    // new route and does not set off the same notification again.
    m_route = route;
    AudioSessionRouteChangeNotification notification;
    notification.userInfo = QVariantMap{{routeChangePreviousRouteKey, QVariant::fromValue(previous)}};
    // An observer must not add another from inside its call: growing the vector would invalidate
    // this loop's iterators.
    for (const auto& observer : m_observers)
        observer(notification);
}
