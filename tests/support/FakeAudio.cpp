/*
 * Feeds an AudioManager scripted answers for its bundle, session, recorders, players and random
 * draws, and records what it asked for. A test sets the fakes' fields, calls makeEngine(), then
 * reads back the counters and lists. platform() hands out pointers into the FakeAudioPlatform, so
 * that object must stay in place and outlive what uses them.
 */
#include "FakeAudio.h"

#include "Audio/Constants.h"

FakeBundle::FakeBundle()
{
    for (const auto& row : Constants::audioLengthItems())
        listing.append(row.fileName);
    listing.append(QStringLiteral("cat_voice_01.jpg"));
    listing.append(QStringLiteral("Assets"));
}

std::optional<QStringList> FakeBundle::contentsOfResourceDirectory(QString* error) const
{
    if (listingFails) {
        *error = QStringLiteral("The folder “whiskerly” doesn’t exist.");
        return std::nullopt;
    }
    return listing;
}

std::optional<QUrl> FakeBundle::url(const QString& name, const QString& ext) const
{
    const QString fileName = ext.isEmpty() ? name : name + QLatin1Char('.') + ext;
    // Names are matched whole and case-sensitively: "cat_voice_01" with "jpg" becomes
    // cat_voice_01.jpg, which the constructor listed, so it has a URL until removeFile() drops it.
    if (!listing.contains(fileName) || withoutUrl.contains(fileName))
        return std::nullopt;
    return QUrl(QStringLiteral("file:///bundle/") + fileName);
}

void FakeBundle::removeFile(const QString& fileName)
{
    listing.removeAll(fileName);
}

std::shared_ptr<AudioRecorder> FakeRecorderFactory::create(const QUrl& url, const QVariantMap& settings,
                                                           QString* error)
{
    urls.append(url);
    lastSettings = settings;
    if (!failure.isEmpty()) {
        *error = failure;
        return nullptr;
    }
    last = next ? std::move(next) : std::make_shared<FakeRecorder>();
    next.reset();
    return last;
}

std::shared_ptr<AudioPlayer> FakePlayerFactory::create(const QUrl& url, QString* error)
{
    const QString name = url.fileName();
    if (unreadable.contains(name)) {
        *error = QStringLiteral("The file “%1” couldn’t be opened.").arg(name);
        return nullptr;
    }
    auto player = std::make_shared<FakePlayer>(url);
    // Such a player still lands in `created`, and only its prepareToPlay() fails; an unreadable
    // file leaves no player behind.
    if (unpreparable.contains(name))
        player->prepareError = QStringLiteral("The file “%1” couldn’t be opened because it isn’t in the correct format.").arg(name);
    created.append(player);
    return player;
}

int FakePlayerFactory::totalPlays() const
{
    int plays = 0;
    for (const auto& p : created)
        plays += p->plays;
    return plays;
}

QStringList FakePlayerFactory::playedNames() const
{
    QStringList names;
    for (const auto& p : created) {
        if (p->plays > 0)
            names.append(p->url().fileName());
    }
    return names;
}

bool FakeSession::setCategory(Category, int options, QString* error)
{
    categoryOptions.append(options);
    // The options are already appended, so size 1 means the first call; a refused first change
    // stays in categoryOptions and the second one succeeds.
    if (categoryOptions.size() == 1 && !firstCategoryError.isEmpty()) {
        *error = firstCategoryError;
        return false;
    }
    return true;
}

bool FakeSession::setActive(bool active, QString*)
{
    if (active)
        ++activations;
    return true;
}

void FakeSession::requestRecordPermission(std::function<void(bool)> answer)
{
    ++permissionRequests;
    // The answer comes on another thread, as on the phone.
    std::thread worker([this, answer = std::move(answer)] {
        answerThread = std::this_thread::get_id();
        answer(grant);
    });
    // Joining ends the answer before this returns, so answerThread can be read without a lock; an
    // answer that waited for the calling thread would hang here.
    worker.join();
}

bool FakeSession::overrideOutputAudioPort(PortOverride, QString*)
{
    ++overrides;
    return true;
}

int64_t ScriptedRandom::uniform(int64_t lo, int64_t hi)
{
    ranges.append({lo, hi});
    if (!script.empty()) {
        // Scripted values are not fitted to the range: a 9 in the script comes back even from
        // uniform(0, 3).
        const auto v = script.front();
        script.pop_front();
        return v;
    }
    return m_engine.uniform(lo, hi);
}

FakeAudioPlatform::FakeAudioPlatform()
{
    time.install();
}

AudioManager::Platform FakeAudioPlatform::platform()
{
    AudioManager::Platform p;
    p.bundle = &bundle;
    p.session = &session;
    p.recorders = &recorders;
    p.players = &players;
    p.random = &random;
    p.mainQueue = &time;
    p.clock = &time;
    // Reads `documents` at each call, so a test may change it after the engine is built.
    p.documentsDirectory = [this] { return documents; };
    return p;
}

std::unique_ptr<AudioManager> FakeAudioPlatform::makeEngine()
{
    auto engine = std::make_unique<AudioManager>(platform());
    time.runPending();
    return engine;
}
