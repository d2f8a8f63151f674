/*
 * Turns local file URLs into players that share decoded audio, and starts their sound on the
 * common SDL device. create() first looks for a clip that is still alive, then checks the path,
 * then decodes; a failure becomes a sentence in the caller's error string. A player keeps the id
 * of its latest play, and setVolume() and isPlaying() reach the sound through that id.
 */
#include "SdlAudioPlayer.h"

#include "ClipDecoder.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcAudioPlayer, "whiskerly.audio.player", QtWarningMsg)

namespace {

QString cannotOpen(const QString& name, const QString& reason = {})
{
    if (reason.isEmpty())
        return QStringLiteral("The file “%1” couldn’t be opened.").arg(name);
    // Both values go into one arg() call, so a “%2” inside a file name is not taken for the
    // reason's placeholder.
    return QStringLiteral("The file “%1” couldn’t be opened because %2.").arg(name, reason);
}

// Why `path` cannot be read, or an empty string when it can.
QString unreadableReason(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("there is no such file");
    if (info.isDir())
        return QStringLiteral("it is a folder");
    if (!info.isReadable())
        return QStringLiteral("you don’t have permission to view it");
    return {};
}

} // namespace

SdlAudioPlayer::SdlAudioPlayer(const QUrl& url, std::shared_ptr<const AudioClip> clip)
    : m_url(url), m_clip(std::move(clip))
{
}

void SdlAudioPlayer::setVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    SdlAudioDevice::open().setGain(m_play, m_volume);
}

bool SdlAudioPlayer::prepareToPlay(QString*)
{
    return true;  // decoded when the player was made
}

bool SdlAudioPlayer::play()
{
    // A call while the clip sounds neither restarts nor layers it, so m_play is not replaced under
    // a running sound.
    if (isPlaying())
        return true;
    if (m_clip->frames() == 0)
        return true;  // nothing to play, and so nothing playing
    m_play = SdlAudioDevice::open().play(m_clip, m_volume);
    return m_play != 0;
}

bool SdlAudioPlayer::isPlaying() const
{
    return SdlAudioDevice::open().isPlaying(m_play);
}

SdlAudioPlayerFactory::SdlAudioPlayerFactory()
{
    SdlAudioDevice::open();
}

std::shared_ptr<AudioPlayer> SdlAudioPlayerFactory::create(const QUrl& url, QString* error)
{
    const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    const QString name = path.isEmpty() ? url.fileName() : QFileInfo(path).fileName();
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return nullptr;
    };
    if (path.isEmpty())
        return fail(cannotOpen(name));
    // The map holds weak pointers: once the last holder drops a clip, lock() gives null and the
    // file is decoded again.
    if (auto clip = m_clips.value(path).lock())
        return std::make_shared<SdlAudioPlayer>(url, std::move(clip));
    if (const QString reason = unreadableReason(path); !reason.isEmpty())
        return fail(cannotOpen(name, reason));
    QString why;
    auto clip = decodeClipFile(path, &why);
    if (!clip) {
        qCInfo(lcAudioPlayer) << path << why;
        return fail(cannotOpen(name, QStringLiteral("it isn’t in the correct format")));
    }
    ++m_decoded;
    // Must come before the move below, which empties `clip`; it also replaces an expired entry for
    // the path.
    m_clips.insert(path, clip);
    return std::make_shared<SdlAudioPlayer>(url, std::move(clip));
}
