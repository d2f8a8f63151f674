/*
 * Loads artwork for QML through image URLs that carry the real address in encoded form. A request
 * starts on the image reader's thread, moves to the main thread for the download and then to the
 * background pool for decoding. The three share one locked state, which outlives the response if
 * that is deleted early. Each path through the request ends in finish(), because the reader waits
 * for the finished signal before it deletes a response.
 */
#include "ArtworkImageProvider.h"

#include "AppDetail.h"
#include "Executor.h"
#include "HttpClient.h"

#include <QCoreApplication>
#include <QImage>
#include <QMutex>
#include <QRecursiveMutex>
#include <QQmlEngine>

#include <atomic>
#include <memory>

namespace {
std::atomic<int> g_responsesAlive{0};

// Shared by the response (on the image reader's thread), the request (on the main thread) and the
// decoder (on the pool); the response may be gone before the picture arrives.
struct ArtworkState {
    // Recursive: a direct connection to finished() may ask for the picture from inside finish().
    QRecursiveMutex mutex;
    // Null once the response is destroyed; not owned.
    QQuickImageResponse* response = nullptr;
    QImage image;
    QString error;
    // Read once, before the download starts. A later cancel does not stop the work, and the
    // response finishes with whatever comes of it.
    bool cancelled = false;

    void finish(QImage picture, QString failure)
    {
        // Stays locked during the signal, so the response cannot be destroyed on another thread
        // between the null test and the emit.
        QMutexLocker lock(&mutex);
        image = std::move(picture);
        error = std::move(failure);
        if (response)
            emit response->finished();  // may come from any thread
    }
};

class ArtworkResponse final : public QQuickImageResponse {
public:
    explicit ArtworkResponse(std::shared_ptr<ArtworkState> state) : m_state(std::move(state))
    {
        m_state->response = this;
        ++g_responsesAlive;
    }
    ~ArtworkResponse() override
    {
        // Waits for a finish() running on another thread; one that comes later finds null and only
        // stores its result.
        QMutexLocker lock(&m_state->mutex);
        m_state->response = nullptr;
        --g_responsesAlive;
    }
    QQuickTextureFactory* textureFactory() const override
    {
        QMutexLocker lock(&m_state->mutex);
        return QQuickTextureFactory::textureFactoryForImage(m_state->image);
    }
    QString errorString() const override
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->error;
    }
    void cancel() override
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->cancelled = true;
    }

private:
    std::shared_ptr<ArtworkState> m_state;
};

QImage decode(const QByteArray& body, const QSize& requestedSize)
{
    QImage image = QImage::fromData(body);
    // Without a usable requested size the picture keeps its own size; an undecodable body stays a
    // null image, which the caller reports.
    if (image.isNull() || !requestedSize.isValid() || requestedSize.isEmpty())
        return image;
    // Pictures are only ever shrunk, never enlarged.
    if (image.width() <= requestedSize.width() && image.height() <= requestedSize.height())
        return image;
    // Fits inside the requested box with its proportions kept: 225x225 asked for at 100x50 becomes
    // 50x50.
    return image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
} // namespace

QUrl ArtworkImageProvider::source(const QString& artworkString)
{
    const auto url = urlFromString(artworkString);
    if (!url)
        return {};
    // The URL-safe alphabet keeps slashes, question marks and percent signs of the address from
    // being read as parts of the image URL.
    const QByteArray id = url->toEncoded().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QUrl(QStringLiteral("image://%1/").arg(QLatin1String(providerId)) + QString::fromLatin1(id));
}

std::optional<QUrl> ArtworkImageProvider::urlOf(const QString& id)
{
    // The flags mirror those in source(). With the abort flag a damaged id gives no URL, instead
    // of one with the bad characters skipped.
    const auto decoded = QByteArray::fromBase64Encoding(
        id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return urlFromString(QString::fromUtf8(*decoded));
}

int ArtworkImageProvider::responsesAlive()
{
    return g_responsesAlive.load();
}

void ArtworkImageProvider::install(QQmlEngine& engine, HttpClient* http)
{
    // The QML engine takes ownership of the provider, but not of the client, which is only pointed
    // to.
    engine.addImageProvider(QLatin1String(providerId), new ArtworkImageProvider(http));
}

QQuickImageResponse* ArtworkImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    auto state = std::make_shared<ArtworkState>();
    auto* response = new ArtworkResponse(state);
    const auto url = urlOf(id);
    // Called on the image reader's thread; the client lives on the main thread. Either way the
    // response finishes later, once the reader listens to it.
    HttpClient* http = m_http;
    // Queued even when the caller is already on the main thread, so finished() is not emitted
    // before this function has returned the response.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [http, state, url, requestedSize] {
            if (!url) {
                state->finish({}, QStringLiteral("not an artwork URL"));
                return;
            }
            bool cancelled = false;
            {
                QMutexLocker lock(&state->mutex);
                cancelled = state->cancelled;
            }
            // A cancelled response must still finish: the image reader deletes it then.
            if (cancelled) {
                state->finish({}, QStringLiteral("cancelled"));
                return;
            }
            http->get(*url, HttpClient::pictureLimit, [state, requestedSize](const HttpResult& result) {
                if (!result.replied) {
                    state->finish({}, result.errorDescription);
                    return;
                }
                // Decoding and scaling run on the pool so that a large picture does not hold up
                // the main thread; finish() may be called from there.
                Executor::background().async([state, body = result.body, requestedSize] {
                    QImage image = decode(body, requestedSize);
                    if (image.isNull())
                        state->finish({}, QStringLiteral("the artwork is not a picture"));
                    else
                        state->finish(std::move(image), QString());
                });
            });
        },
        Qt::QueuedConnection);
    return response;
}
