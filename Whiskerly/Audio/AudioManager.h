#pragma once

#include "AudioPlayer.h"
#include "AudioRecorder.h"
#include "AudioSession.h"
#include "MainQueue.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Bundle;
class RandomSource;
class QQmlEngine;
class QJSEngine;

// The app's one audio engine: recording with speech metering, the translation's clip picker and
// schedule, the player cache behind every sound, and the audio session.
class AudioManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Both flags notify on every assignment, also one that leaves the value unchanged.
    Q_PROPERTY(bool isTranslating READ isTranslating NOTIFY isTranslatingChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)

public:
    // What the engine runs on; the app wires in the real devices, tests their fakes.
    struct Platform {
        Bundle* bundle = nullptr;
        AudioSession* session = nullptr;
        AudioRecorderFactory* recorders = nullptr;
        AudioPlayerFactory* players = nullptr;
        RandomSource* random = nullptr;
        MainQueue* mainQueue = nullptr;
        Clock* clock = nullptr;
        std::function<QString()> documentsDirectory;
    };

    static constexpr float inputAudioFilterAlpha = 0.2f;
    static constexpr float inputAudioThreshold = 0.000001f;
    static constexpr float inputHasSoundPercentage = 0.4f;

    // Creation runs loadLibraries, then setupAudioSession.
    explicit AudioManager(Platform platform, QObject* parent = nullptr);
    ~AudioManager() override;

    // The shared engine, created on first access from the platform set at start-up.
    static AudioManager* shared();
    static void setSharedPlatform(Platform platform);
    static void setSharedForTesting(AudioManager* engine);
    static AudioManager* create(QQmlEngine*, QJSEngine*);

    // The speech test: with permission, at least one tick and a loud fraction over 0.4.
    static bool hasSpeech(bool canRecord, qint64 totalSamples, qint64 loudSamples);
    // The speech test of the latest press: a press whose recorder could not be made recorded nothing.
    bool latestRecordingHasSpeech() const;
    static QString documentsDirectoryOfApp();

    bool isTranslating() const { return m_isTranslating; }
    void setIsTranslating(bool value);
    bool isRecording() const { return m_isRecording; }
    bool canRecord() const { return m_canRecord; }
    qint64 totalSamples() const { return m_totalSamples; }
    qint64 loudSamples() const { return m_loudSamples; }
    float filtered() const { return m_filtered; }
    std::optional<double> startTime() const { return m_startTime; }
    double duration() const { return m_duration; }
    const QList<QUrl>& soundboardLibrary() const { return m_soundboardLibrary; }
    const QList<QUrl>& previewLibrary() const { return m_previewLibrary; }
    const std::vector<WorkItemPtr>& workItemQueue() const { return m_workItemQueue; }
    const QHash<QUrl, std::shared_ptr<AudioPlayer>>& audioPlayers() const { return m_audioPlayers; }
    const std::shared_ptr<AudioRecorder>& recorder() const { return m_recorder; }
    const std::shared_ptr<RepeatingTimer>& analysisTimer() const { return m_analysisTimer; }

    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void stopRecording(int voice);
    void playTranslation(double length, int voice);
    void playSequence(const std::vector<std::pair<QString, double>>& sequence);
    Q_INVOKABLE void playSound(const QUrl& url);
    void handleRecordPermission(bool granted);
    void handleRouteChange(const AudioSessionRouteChangeNotification& notification);
    void finishTranslation();
    void analyzeAudioPeriodically() { analyzeAudio(); }

    static QVariantMap recordingSettings();

signals:
    void isTranslatingChanged();
    void isRecordingChanged();

private:
    void setIsRecording(bool value);
    void startAnalysis();
    void analyzeAudio();
    void loadLibraries();
    void setupAudioSession();
    void preloadPlayers();
    std::shared_ptr<AudioPlayer> makePlayer(const QUrl& url, QString* error);
    void appendBundleUrl(QList<QUrl>& library, const QString& name);

    struct RouteObserver;

    Platform m_platform;
    bool m_isTranslating = false;
    bool m_isRecording = false;
    bool m_canRecord = false;
    QHash<QUrl, std::shared_ptr<AudioPlayer>> m_audioPlayers;
    std::shared_ptr<AudioRecorder> m_recorder;
    QList<QUrl> m_soundboardLibrary;
    QList<QUrl> m_previewLibrary;
    std::shared_ptr<RepeatingTimer> m_analysisTimer;
    qint64 m_totalSamples = 0;
    qint64 m_loudSamples = 0;
    float m_filtered = 0.0f;
    std::optional<double> m_startTime;
    double m_duration = 1.0;
    std::vector<WorkItemPtr> m_workItemQueue;
    bool m_startFailed = false;  // the latest start could not make its recorder
    // Shared with the session's route-change observer, which may run after the engine is gone.
    std::shared_ptr<RouteObserver> m_routeObserver;
};

// The shortest text that reads back as the same double, in plain decimal (never with an exponent) and with
// at least one digit after the point.
QString formatSeconds(double value);
