#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// One output (or input) of an audio route.
struct AudioSessionPortDescription {
    QString portType;  // one of AudioSession::port* below
    QString portName;
    QString description() const;  // the text used in logged lists
};

struct AudioSessionRouteDescription {
    QList<AudioSessionPortDescription> outputs;
};
Q_DECLARE_METATYPE(AudioSessionRouteDescription)

// A route-change notification; userInfo may be absent.
struct AudioSessionRouteChangeNotification {
    std::optional<QVariantMap> userInfo;
};

// The app's shared audio session: category, activation, record permission, routes.
class AudioSession {
public:
    enum class Category { playAndRecord };
    enum CategoryOption { noOptions = 0, defaultToSpeaker = 8 };
    enum class PortOverride { none, speaker };

    static inline const QString portBuiltInReceiver = QStringLiteral("Receiver");
    static inline const QString portBuiltInSpeaker = QStringLiteral("Speaker");
    static inline const QString portHeadphones = QStringLiteral("Headphones");
    static inline const QString portLineOut = QStringLiteral("LineOut");
    static inline const QString portUSBAudio = QStringLiteral("USBAudio");
    static inline const QString portBluetoothA2DP = QStringLiteral("BluetoothA2DPOutput");
    static inline const QString routeChangePreviousRouteKey =
        QStringLiteral("AVAudioSessionRouteChangePreviousRouteKey");

    virtual ~AudioSession() = default;

    virtual bool setCategory(Category category, int options, QString* error) = 0;
    virtual bool setActive(bool active, QString* error) = 0;
    // The answer arrives on a thread of the session's choosing.
    virtual void requestRecordPermission(std::function<void(bool granted)> answer) = 0;
    virtual AudioSessionRouteDescription currentRoute() const = 0;
    virtual bool overrideOutputAudioPort(PortOverride port, QString* error) = 0;
    // Route changes are delivered on the thread that posts them; observers are never removed.
    virtual void addRouteChangeObserver(std::function<void(const AudioSessionRouteChangeNotification&)> observer) = 0;
};
