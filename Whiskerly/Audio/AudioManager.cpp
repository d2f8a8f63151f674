/*
 * Turns a press of the record button into a translation made of sound clips. While recording, a
 * repeating tick meters the input and counts loud ticks; the stop turns their share and the
 * elapsed time into a wanted length, draws random clips until their lengths reach it, and
 * schedules them one after another on the main queue. Sounds go through a cache of players keyed
 * by URL, filled in advance once recording is permitted. Construction loads the URL lists before
 * asking for permission, because the answer leads to preloading from them. Route changes may
 * arrive on another thread and even after destruction, so they pass through a small locked holder.
 */
#include "AudioManager.h"

#include "Audio/Constants.h"
#include "Bundle.h"
#include "Console.h"
#include "RandomSource.h"

#include <QDir>
#include <QPointer>
#include <QQmlEngine>
#include <QStandardPaths>

#include <charconv>
#include <cmath>
#include <mutex>
#include <set>

namespace {
// Has to be filled before the first shared() that builds the real engine, which takes a copy.
std::optional<AudioManager::Platform> g_sharedPlatform;
// Not owned; while it is set, shared() returns it and does not build the real engine.
AudioManager* g_testEngine = nullptr;

// Pads to two places, as the clip file names need: 3 gives "03", 12 stays "12".
QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString outputsList(const AudioSessionRouteDescription& route)
{
    QStringList parts;
    for (const auto& port : route.outputs)
        parts.append(port.description());
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
} // namespace

QString formatSeconds(double value)
{
    // Room for the longest: the smallest subnormal has 324 digits after the point, the largest double 309
    // before it.
    char buffer[400];
    // Without a precision argument, to_chars picks the fewest digits that read back exactly. It
    // writes no terminating zero, so the length has to come from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // A whole value comes out bare: 3 gives "3" and becomes "3.0". Infinity and NaN keep their
    // plain words.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// The engine behind the session's route-change observer, for as long as it lives.
struct AudioManager::RouteObserver {
    // Held for the whole handling of a route change, not just while the pointer is read, so the
    // engine cannot go away in the middle of it.
    std::mutex mutex;
    AudioManager* engine = nullptr;
};

AudioManager::AudioManager(Platform platform, QObject* parent)
    : QObject(parent), m_platform(std::move(platform))
{
    loadLibraries();
    setupAudioSession();
}

AudioManager::~AudioManager()
{
    // The holder exists only after permission was granted; before that no observer was registered.
    if (m_routeObserver) {
        // Waits for a route change that is being handled on another thread.
        std::lock_guard lock(m_routeObserver->mutex);
        // The observer's closure keeps the holder itself alive, so a later route change finds null
        // here and does nothing.
        m_routeObserver->engine = nullptr;
    }
}

AudioManager* AudioManager::shared()
{
    if (g_testEngine)
        return g_testEngine;
    // Built once, on the first call that gets this far; a platform set after that does not reach
    // it.
    static AudioManager* engine = [] {
        Q_ASSERT_X(g_sharedPlatform, "AudioManager::shared", "the platform is not set up");
        return new AudioManager(*g_sharedPlatform);
    }();
    return engine;
}

void AudioManager::setSharedPlatform(Platform platform)
{
    g_sharedPlatform = std::move(platform);
}

void AudioManager::setSharedForTesting(AudioManager* engine)
{
    g_testEngine = engine;
}

AudioManager* AudioManager::create(QQmlEngine*, QJSEngine*)
{
    auto* engine = shared();
    // The QML engine would otherwise take ownership of the object returned here and delete the
    // engine that C++ callers share.
    QQmlEngine::setObjectOwnership(engine, QQmlEngine::CppOwnership);
    return engine;
}

QString AudioManager::documentsDirectoryOfApp()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Creates missing parent directories too. The result is not checked, so the path is returned
    // even when it could not be made.
    QDir().mkpath(dir);
    return dir;
}

QVariantMap AudioManager::recordingSettings()
{
    return {
        {AudioRecorderSettings::formatID, AudioRecorderSettings::formatAppleLossless},
        {AudioRecorderSettings::sampleRate, 44100},
        {AudioRecorderSettings::numberOfChannels, 1},
        {AudioRecorderSettings::encoderAudioQuality, AudioRecorderSettings::qualityMax},
    };
}

bool AudioManager::hasSpeech(bool canRecord, qint64 totalSamples, qint64 loudSamples)
{
    // Without permission there is nothing to meter, so each press counts as speech and still gets
    // an answer.
    if (!canRecord)
        return true;
    // Also keeps the division below from being 0 / 0.
    if (totalSamples < 1)
        return false;
    const float ratio = float(loudSamples) / float(totalSamples);
    // Strictly greater: 2 loud ticks of 5 give exactly the limit and fail, 3 of 5 give 0.6 and
    // pass.
    return ratio > inputHasSoundPercentage;
}

bool AudioManager::latestRecordingHasSpeech() const
{
    // The failed start has to be tested separately, because hasSpeech says yes to zero ticks when
    // permission is missing.
    return !m_startFailed && hasSpeech(m_canRecord, m_totalSamples, m_loudSamples);
}

void AudioManager::setIsTranslating(bool value)
{
    m_isTranslating = value;
    emit isTranslatingChanged();
}

void AudioManager::setIsRecording(bool value)
{
    m_isRecording = value;
    emit isRecordingChanged();
}

// Recording and metering

void AudioManager::startRecording()
{
    const QUrl url = QUrl::fromLocalFile(m_platform.documentsDirectory() + QStringLiteral("/myRecording.m4a"));
    QString error;
    auto recorder = m_platform.recorders->create(url, recordingSettings(), &error);
    if (!recorder) {
        Console::print(QStringLiteral("  >>  AudioManager.startRecording() EXCEPTION: ") + error);
        // This press records nothing: its stop must not translate the previous recording again.
        m_startFailed = true;
        // startAnalysis, which otherwise clears these, is not reached on this path.
        m_totalSamples = 0;
        m_loudSamples = 0;
        m_filtered = 0.0f;
        m_startTime.reset();
        return;
    }
    m_startFailed = false;
    m_recorder = std::move(recorder);
    m_recorder->setMeteringEnabled(true);
    setIsRecording(true);
    // A refusal is only logged: the flag and the ticks carry on until stopRecording.
    if (!m_recorder->record())
        Console::print(QStringLiteral("  >>  AVAudioRecorder.record FAILURE"));
    startAnalysis();
}

void AudioManager::startAnalysis()
{
    m_totalSamples = 0;
    m_loudSamples = 0;
    // The filter carries its level from tick to tick, so a loud end of the last press would
    // otherwise count as sound in this one.
    m_filtered = 0.0f;
    m_startTime = m_platform.clock->now();
    // A second start without a stop would leave two timers feeding the same counters.
    if (m_analysisTimer)
        m_analysisTimer->invalidate();
    // The destructor does not stop the timer; a tick that comes after it finds this pointer null.
    QPointer<AudioManager> self(this);
    m_analysisTimer = m_platform.mainQueue->scheduleRepeating(0.025, [self] {
        if (self)
            self->analyzeAudioPeriodically();
    });
}

void AudioManager::analyzeAudio()
{
    if (!m_recorder)
        return;
    m_recorder->updateMeters();
    m_totalSamples += 1;
    // Channel 0 is the only one, since recordingSettings asks for a single channel.
    const float peak = m_recorder->peakPower(0);
    // Raises 10 to a fifth of the peak: a peak of 0 gives 1, a peak of -30 gives 0.000001, which
    // is the threshold itself.
    const float level = ::powf(10.0f, peak * inputAudioFilterAlpha);
    // Low-pass filter: a fifth of the new level plus four fifths of the old. A steady peak
    // therefore has to lie above -30 to count as loud, and sound fades slowly: one tick at peak 0
    // lifts the filter from 0 to 0.2, which stays over the threshold for about 54 silent ticks.
    m_filtered = level * inputAudioFilterAlpha + m_filtered * (1.0f - inputAudioFilterAlpha);
    if (m_filtered > inputAudioThreshold)
        m_loudSamples += 1;
}

void AudioManager::stopRecording(int voice)
{
    // The ticks end first, so the counters are final when the speech test and the factor read
    // them.
    if (m_analysisTimer)
        m_analysisTimer->invalidate();
    if (m_recorder)
        m_recorder->stop();
    setIsRecording(false);

    if (!latestRecordingHasSpeech())
        return;
    // The start time can be missing here when stop comes without any start and without permission;
    // 1.0 then stands in.
    m_duration = m_startTime ? m_platform.clock->now() - *m_startTime : 1.0;
    // The wanted length is the press scaled by its loud share: 2 seconds with 60 loud ticks of 80
    // ask for 1.5. The speech test has already ruled out a zero total where the division is made.
    const double factor = m_canRecord ? double(float(m_loudSamples) / float(m_totalSamples)) : 1.0;
    playTranslation(m_duration * factor, voice);
}

// Translation

void AudioManager::playTranslation(double length, int voice)
{
    // Voices count from 0 while file names count from 01, so voice 0 looks for "cat_voice_01".
    // Voice 5 is the mix: its shorter prefix matches the clips of every voice.
    const QString prefix = voice == 5 ? QStringLiteral("cat_voice_")
                                      : QStringLiteral("cat_voice_") + twoDigits(qint64(voice) + 1);
    QString error;
    const auto listing = m_platform.bundle->contentsOfResourceDirectory(&error);
    if (!listing) {
        Console::print(error);
        return;
    }
    QStringList candidates;
    for (const QString& name : *listing) {
        if (name.startsWith(prefix) && name.endsWith(QStringLiteral(".caf")))
            candidates.append(name);
    }
    Console::print(QStringLiteral("## playTranslation(length: %1, voice: %2) has %3 files")
                       .arg(formatSeconds(length))
                       .arg(voice)
                       .arg(candidates.size()));
    // Leaves before isTranslating is touched, and keeps the draw below from getting an empty
    // range.
    if (candidates.isEmpty())
        return;
    // Written as a negation so that NaN ends up here too. The empty sequence still switches
    // isTranslating on and, shortly after, off again.
    if (!(length > 0)) {
        playSequence({});
        return;
    }

    std::vector<std::pair<QString, double>> chosen;
    // Indices drawn so far, including clips without a known length. Those never enter chosen, so
    // counting them here is what lets the loop end when lengths are missing.
    std::set<qsizetype> tried;
    double total = 0.0;
    for (;;) {
        const auto index = qsizetype(m_platform.random->uniform(0, candidates.size() - 1));
        const QString& name = candidates[index];
        const bool repeat = std::any_of(chosen.begin(), chosen.end(),
                                        [&](const auto& clip) { return clip.first == name; });
        if (!repeat) {
            tried.insert(index);
            if (const auto clipLength = Constants::length(name)) {
                chosen.emplace_back(name, *clipLength);
                total += *clipLength;
                Console::print(QStringLiteral("  ## added (%1, %2), need %3, got %4")
                                   .arg(name, formatSeconds(*clipLength), formatSeconds(length),
                                        formatSeconds(total)));
            }
        }
        // Stops when the length is reached or nothing new is left. For 1.5 seconds, clips of 0.8
        // and 0.9 give 1.7 and end the loop: the last clip may overshoot, and too few clips simply
        // give a shorter translation.
        if (qsizetype(tried.size()) == candidates.size() || !(total < length))
            break;
    }
    playSequence(chosen);
}

void AudioManager::playSequence(const std::vector<std::pair<QString, double>>& sequence)
{
    setIsTranslating(true);
    m_workItemQueue.clear();
    QPointer<AudioManager> self(this);
    // Running start time, with a gap of 0.1 before each clip. Lengths 0.8 and 0.9 start at 0.1 and
    // 1.0, and the finish comes at 2.0.
    double delay = 0.1;
    for (const auto& [name, length] : sequence) {
        Console::print(name);
        // The extension is empty because listed names already end in ".caf". A name without a file
        // is skipped and takes no time in the schedule.
        const auto url = m_platform.bundle->url(name, QString());
        if (!url)
            continue;
        // The URL is copied into the closure, which runs long after this loop and its variables
        // are gone.
        auto item = std::make_shared<WorkItem>([self, url = *url] {
            if (self)
                self->playSound(url);
        });
        m_workItemQueue.push_back(item);
        m_platform.mainQueue->asyncAfter(delay, item);
        delay = delay + (length + 0.1);
    }
    // Scheduled for an empty sequence as well, since this is what sets isTranslating back to
    // false.
    auto finish = std::make_shared<WorkItem>([self] {
        if (self)
            self->finishTranslation();
    });
    m_workItemQueue.push_back(finish);
    m_platform.mainQueue->asyncAfter(delay, finish);
}

void AudioManager::finishTranslation()
{
    setIsTranslating(false);
    m_workItemQueue.clear();
}

// Libraries and players

void AudioManager::appendBundleUrl(QList<QUrl>& library, const QString& name)
{
    // A missing file keeps its slot, empty, so that every later entry stays at its own index.
    library.append(m_platform.bundle->url(name, QStringLiteral("caf")).value_or(QUrl()));
}

void AudioManager::loadLibraries()
{
    // Slot i belongs to entry i of the cat calls.
    for (const auto& item : Constants::catCallItems())
        appendBundleUrl(m_soundboardLibrary, item.iconName);
    const auto& voices = Constants::catVoiceItems();
    // Slots 0 to 4 hold one random clip for each voice, so the voice table needs at least five
    // entries. The smallest clip count in Constants is 7, so numbers 1 to 4 exist for all of them.
    for (size_t i = 0; i < 5; ++i) {
        const auto clip = m_platform.random->uniform(1, 4);
        appendBundleUrl(m_previewLibrary, voices[i].iconName + QStringLiteral("_a_") + twoDigits(clip));
    }
    // Slot 5 previews the mix, with the voice drawn as well: voice 3 and clip 2 give
    // "cat_voice_03_a_02".
    const auto voice = m_platform.random->uniform(1, 5);
    const auto clip = m_platform.random->uniform(1, 4);
    appendBundleUrl(m_previewLibrary, QStringLiteral("cat_voice_%1_a_%2").arg(twoDigits(voice), twoDigits(clip)));
}

std::shared_ptr<AudioPlayer> AudioManager::makePlayer(const QUrl& url, QString* error)
{
    auto player = m_platform.players->create(url, error);
    if (!player)
        return nullptr;
    player->setVolume(1.0f);
    // A player that cannot be prepared would only play silence: it counts as one that could not be made.
    if (!player->prepareToPlay(error))
        return nullptr;
    // Cached only once it is prepared, replacing any earlier player of this URL; a failure above
    // leaves the earlier one in place.
    m_audioPlayers.insert(url, player);
    return player;
}

void AudioManager::preloadPlayers()
{
    // Failures are dropped here because playSound tries again on demand and prints the error then.
    QString ignored;
    for (const auto* library : {&m_soundboardLibrary, &m_previewLibrary}) {
        for (const QUrl& url : *library) {
            if (!url.isEmpty())
                makePlayer(url, &ignored);
        }
    }
}

void AudioManager::playSound(const QUrl& url)
{
    if (url.isEmpty())
        return;  // the slot of a file that is not in the bundle
    QString error;
    auto player = m_audioPlayers.value(url);
    if (!player) {
        player = makePlayer(url, &error);
        if (!player) {
            Console::print(error);
            return;
        }
    }
    if (player->isPlaying()) {
        // Played again while it sounds: start over on a fresh player, which takes its place.
        auto fresh = makePlayer(url, &error);
        // The old player is still cached and goes on sounding in this case.
        if (!fresh) {
            Console::print(error);
            return;
        }
        fresh->play();
        return;
    }
    player->play();
}

// Audio session

void AudioManager::setupAudioSession()
{
    QString error;
    // On failure permission is not requested, so m_canRecord stays false and players are made on
    // first use instead of in advance.
    if (!m_platform.session->setCategory(AudioSession::Category::playAndRecord, AudioSession::noOptions, &error)) {
        Console::print(error);
        return;
    }
    QPointer<AudioManager> self(this);
    // Copied out because the answer may come when the engine, and m_platform with it, no longer
    // exists.
    MainQueue* queue = m_platform.mainQueue;
    m_platform.session->requestRecordPermission([self, queue](bool granted) {
        // The answer may arrive on another thread; the engine pointer is tested and used only on
        // the main queue.
        queue->async([self, granted] {
            if (self)
                self->handleRecordPermission(granted);
        });
    });
}

void AudioManager::handleRecordPermission(bool granted)
{
    Console::print(QStringLiteral("  >>  AVAudioSession.requestRecordPermission: ")
                   + (granted ? QStringLiteral("true") : QStringLiteral("false")));
    m_canRecord = granted;
    // A refusal leaves out the speaker option, the route observer and the preloading; sounds can
    // still be played on demand.
    if (!granted)
        return;
    QString ignored;
    m_platform.session->setCategory(AudioSession::Category::playAndRecord, AudioSession::defaultToSpeaker, &ignored);
    m_platform.session->setActive(true, &ignored);
    // Runs on the posting thread; it touches only the session and the console, and nothing once the
    // engine is gone (the session keeps its observers for ever).
    m_routeObserver = std::make_shared<RouteObserver>();
    // Set before the registration, so that the first notification already finds the engine.
    m_routeObserver->engine = this;
    m_platform.session->addRouteChangeObserver(
        [observer = m_routeObserver](const AudioSessionRouteChangeNotification& n) {
            std::lock_guard lock(observer->mutex);
            if (observer->engine)
                observer->engine->handleRouteChange(n);
        });
    preloadPlayers();
}

void AudioManager::handleRouteChange(const AudioSessionRouteChangeNotification& notification)
{
    std::optional<AudioSessionRouteDescription> previous;
    if (notification.userInfo) {
        const QVariant value = notification.userInfo->value(AudioSession::routeChangePreviousRouteKey);
        // A missing value or one of another type counts as no previous route: the two output lists
        // are not printed, but the check for the receiver below still runs.
        if (value.metaType() == QMetaType::fromType<AudioSessionRouteDescription>())
            previous = value.value<AudioSessionRouteDescription>();
    }
    const AudioSessionRouteDescription current = m_platform.session->currentRoute();
    if (previous) {
        Console::print(QStringLiteral("  ++ Previous outputs: ") + outputsList(*previous));
        Console::print(QStringLiteral("  ++ Current outputs: ") + outputsList(current));
    }
    // Moves sound from the quiet built-in receiver to the speaker; other outputs, such as
    // headphones, are left alone.
    for (const auto& output : current.outputs) {
        if (output.portType != AudioSession::portBuiltInReceiver)
            continue;
        Console::print(QStringLiteral("  ++ overrideOutputAudioPort: .buildInReceiver -> .speaker"));
        QString ignored;
        m_platform.session->overrideOutputAudioPort(AudioSession::PortOverride::speaker, &ignored);
    }
}
