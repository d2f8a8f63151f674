#pragma once

#include "AudioManager.h"
#include "AudioPlayer.h"
#include "AudioRecorder.h"
#include "AudioSession.h"
#include "Bundle.h"
#include "RandomSource.h"
#include "VirtualTime.h"

#include <QSet>

#include <deque>
#include <thread>

// A bundle held in memory: a listing and the names that have a URL.
class FakeBundle final : public Bundle {
public:
    FakeBundle();  // every clip of the catalogue
    QString resourcePath() const override { return QStringLiteral("/bundle"); }
    std::optional<QStringList> contentsOfResourceDirectory(QString* error) const override;
    std::optional<QUrl> url(const QString& name, const QString& ext) const override;
    QVariantMap infoDictionary() const override { return info; }

    void removeFile(const QString& fileName);  // gone from the listing and from URL look-ups
    QStringList listing;
    QSet<QString> withoutUrl;  // listed, but no URL is found
    bool listingFails = false;
    QVariantMap info;
};

class FakeRecorder final : public AudioRecorder {
public:
    void setMeteringEnabled(bool enabled) override { metering = enabled; }
    bool record() override { ++recordCalls; return recordSucceeds; }
    void stop() override { ++stopCalls; }
    void updateMeters() override
    {
        ++meterUpdates;
        if (!peaks.empty()) {
            current = peaks.front();
            if (peaks.size() > 1)
                peaks.pop_front();
        }
    }
    float peakPower(int) const override { return current; }

    std::deque<float> peaks{-160.0f};  // the last one holds
    float current = -160.0f;
    bool metering = false;
    bool recordSucceeds = true;
    int recordCalls = 0, stopCalls = 0, meterUpdates = 0;
};

class FakeRecorderFactory final : public AudioRecorderFactory {
public:
    std::shared_ptr<AudioRecorder> create(const QUrl& url, const QVariantMap& settings, QString* error) override;
    QString failure;  // non-empty: creation fails with this error
    std::shared_ptr<FakeRecorder> next;  // handed out by the next create, else a fresh one
    QList<QUrl> urls;
    QVariantMap lastSettings;
    std::shared_ptr<FakeRecorder> last;
};

class FakePlayer final : public AudioPlayer {
public:
    explicit FakePlayer(QUrl url) : m_url(std::move(url)) {}
    QUrl url() const override { return m_url; }
    void setVolume(float v) override { m_volume = v; }
    float volume() const override { return m_volume; }
    bool prepareToPlay(QString* error) override
    {
        prepared = true;
        if (!prepareError.isEmpty() && error)
            *error = prepareError;
        return prepareError.isEmpty();
    }
    bool play() override { ++plays; playing = true; return true; }
    bool isPlaying() const override { return playing; }
    bool prepared = false;
    QString prepareError;  // non-empty: preparing fails with it
    bool playing = false;
    int plays = 0;

private:
    QUrl m_url;
    float m_volume = 0.5f;
};

class FakePlayerFactory final : public AudioPlayerFactory {
public:
    std::shared_ptr<AudioPlayer> create(const QUrl& url, QString* error) override;
    QSet<QString> unreadable;  // file names that cannot be opened
    QSet<QString> unpreparable;  // file names that open but cannot be prepared
    QList<std::shared_ptr<FakePlayer>> created;
    int totalPlays() const;
    QStringList playedNames() const;  // file names, in creation order of the players that played
};

class FakeSession final : public AudioSession {
public:
    bool setCategory(Category, int options, QString* error) override;
    bool setActive(bool active, QString* error) override;
    void requestRecordPermission(std::function<void(bool)> answer) override;
    AudioSessionRouteDescription currentRoute() const override { return route; }
    bool overrideOutputAudioPort(PortOverride port, QString* error) override;
    void addRouteChangeObserver(std::function<void(const AudioSessionRouteChangeNotification&)> o) override
    {
        observers.push_back(std::move(o));
    }
    void postRouteChange(const AudioSessionRouteChangeNotification& n)
    {
        for (auto& o : observers)
            o(n);
    }

    QString firstCategoryError;  // non-empty: the first category change fails
    bool grant = true;
    QList<int> categoryOptions;
    int activations = 0;
    int permissionRequests = 0;
    int overrides = 0;
    std::thread::id answerThread;
    AudioSessionRouteDescription route{{{AudioSession::portBuiltInSpeaker, QStringLiteral("Speakers")}}};
    std::vector<std::function<void(const AudioSessionRouteChangeNotification&)>> observers;
};

// Draws given values first, then from a seeded engine.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(uint64_t seed = 7) : m_engine(seed) {}
    int64_t uniform(int64_t lo, int64_t hi) override;
    std::deque<int64_t> script;
    QList<QPair<int64_t, int64_t>> ranges;

private:
    EngineRandomSource m_engine;
};

// Everything an engine needs, faked, with virtual time installed.
struct FakeAudioPlatform {
    FakeAudioPlatform();
    AudioManager::Platform platform();
    std::unique_ptr<AudioManager> makeEngine();  // runs the queue so that the permission answer lands

    VirtualTime time;
    FakeBundle bundle;
    FakeSession session;
    FakeRecorderFactory recorders;
    FakePlayerFactory players;
    ScriptedRandom random;
    QString documents = QStringLiteral("/documents");
};
