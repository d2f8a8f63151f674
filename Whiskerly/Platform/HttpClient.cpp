#include "HttpClient.h"

#include "Logging.h"
#include "MainQueue.h"

#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {
// The network's own reply keeps a small buffer: the body is taken out as it arrives and counted.
constexpr qint64 readBufferBytes = 256 * 1024;

// Names the request attribute that carries a reply's limit.
constexpr auto replyLimitAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

// Any other scheme than this one is refused, for QML as well: it prefixes the refused URL.
const QString refusedScheme = QStringLiteral("not-https");

// A URL as diagnostics show it: no user name or password, and not endless (a data URL can be long).
QString shown(const QUrl& url)
{
    constexpr qsizetype most = 200;
    const QString text = url.toDisplayString(QUrl::RemoveUserInfo);
    return text.size() > most ? text.left(most) + QStringLiteral("...") : text;
}

// The reply that a caller of the manager gets: the network's reply under the manager's rules, or a
// refusal that never left. Its body is the network's, up to the limit; its errors are the network's
// or the rules' own, which end it early. Finished always after it was handed out.
class GuardedReply final : public BufferedReply {
public:
    // A request refused before it left.
    GuardedReply(const QNetworkRequest& request, QNetworkAccessManager::Operation op, const QString& why, QObject* parent)
        : BufferedReply(request, op, parent)
    {
        QTimer::singleShot(0, this, [this, why] { finish(QNetworkReply::ProtocolUnknownError, why); });
    }

    // The network's reply `inner`, which it takes over.
    GuardedReply(QNetworkReply* inner, qint64 limit, int deadlineMs, QObject* parent)
        : BufferedReply(inner->request(), inner->operation(), parent), m_inner(inner), m_limit(limit)
    {
        // Owned here, but no child: the manager's destructor deletes every reply that it finds among
        // its descendants, and would delete this one twice.
        inner->setParent(nullptr);
        inner->setReadBufferSize(readBufferBytes);
        connect(inner, &QNetworkReply::metaDataChanged, this, [this] {
            takeMetaData();
            if (!isFinished())
                emit metaDataChanged();
        });
        connect(inner, &QNetworkReply::readyRead, this, &GuardedReply::take);
        connect(inner, &QNetworkReply::redirected, this, &QNetworkReply::redirected);
        connect(inner, &QNetworkReply::encrypted, this, &QNetworkReply::encrypted);
        connect(inner, &QNetworkReply::finished, this, &GuardedReply::innerFinished);
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { fail(QNetworkReply::TimeoutError, HttpClient::timedOutDescription()); });
        m_deadline.start(deadlineMs);
    }

    ~GuardedReply() override { delete m_inner; }

    void close() override
    {
        abort();
        BufferedReply::close();
    }
    // Certificates are always checked.
    void ignoreSslErrors() override {}

protected:
    void finishing(NetworkError code, const QString& description) override
    {
        if (code == QNetworkReply::NoError)
            qCDebug(lcNetwork).noquote() << "GET" << shown(request().url()) << "received" << m_received << "bytes";
        else
            qCInfo(lcNetwork).noquote() << "GET" << shown(request().url()) << "failed:" << description;
        m_deadline.stop();
        if (m_inner) {
            disconnect(m_inner, nullptr, this, nullptr);
            if (!m_inner->isFinished())
                m_inner->abort();
        }
    }
    void sslConfigurationImplementation(QSslConfiguration& configuration) const override
    {
        if (m_inner)
            configuration = m_inner->sslConfiguration();
    }

private:
    // Ends the reply with an error of the rules: nothing of the body stays.
    void fail(NetworkError code, const QString& description)
    {
        if (isFinished())
            return;
        dropBody();
        finish(code, description);
    }

    void takeMetaData()
    {
        for (const RawHeaderPair& header : m_inner->rawHeaderPairs())
            setRawHeader(header.first, header.second);
        for (const auto attribute : {QNetworkRequest::HttpStatusCodeAttribute, QNetworkRequest::HttpReasonPhraseAttribute,
                                     QNetworkRequest::RedirectionTargetAttribute, QNetworkRequest::ConnectionEncryptedAttribute,
                                     QNetworkRequest::Http2WasUsedAttribute, QNetworkRequest::OriginalContentLengthAttribute})
            setAttribute(attribute, m_inner->attribute(attribute));
        setUrl(m_inner->url());
        const QVariant length = header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limit)
            fail(QNetworkReply::OperationCanceledError, HttpClient::tooLargeDescription(m_limit));
    }

    void take()
    {
        if (isFinished())
            return;
        const qint64 room = m_limit + 1 - m_received;
        const QByteArray chunk = m_inner->read(std::min(room, m_inner->bytesAvailable()));
        m_received += chunk.size();
        if (m_received > m_limit) {
            fail(QNetworkReply::OperationCanceledError, HttpClient::tooLargeDescription(m_limit));
            return;
        }
        if (chunk.isEmpty())
            return;
        emit downloadProgress(m_received, header(QNetworkRequest::ContentLengthHeader).toLongLong());
        append(chunk);
    }

    void innerFinished()
    {
        if (isFinished())
            return;
        takeMetaData();
        take();
        finish(m_inner->error(), m_inner->errorString());
    }

    QPointer<QNetworkReply> m_inner;
    qint64 m_limit = 0;
    qint64 m_received = 0;
    QTimer m_deadline;
};

class QtHttpRequest final : public HttpRequest {
public:
    explicit QtHttpRequest(QNetworkReply* reply) : m_reply(reply) {}
    void cancel() override
    {
        // abort() finishes the reply at once; a caller that cancels from its destructor must not be
        // called back from inside it.
        if (QNetworkReply* reply = m_reply)
            QTimer::singleShot(0, reply, [reply] { reply->abort(); });
    }

private:
    // Becomes null when the reply is deleted, so a late cancel() does nothing.
    QPointer<QNetworkReply> m_reply;
};

// A request that never left: nothing to cancel.
class RefusedRequest final : public HttpRequest {
public:
    void cancel() override {}
};
} // namespace

bool HttpClient::isRequested(const QUrl& url)
{
    return url.scheme() == QLatin1String("https");
}

std::shared_ptr<HttpRequest> HttpClient::get(const QUrl& url, qint64 maxBytes, Completion done)
{
    if (!isRequested(url)) {
        MainQueue::main().async([done = std::move(done)] {
            if (done)
                done(HttpResult::error(notHttpsDescription()));
        });
        return std::make_shared<RefusedRequest>();
    }
    return send(url, maxBytes, std::move(done));
}

BufferedReply::BufferedReply(const QNetworkRequest& request, QNetworkAccessManager::Operation op, QObject* parent) : QNetworkReply(parent)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(op);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void BufferedReply::abort()
{
    if (isFinished())
        return;
    dropBody();
    finish(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
}

qint64 BufferedReply::bytesAvailable() const
{
    return m_body.size() - m_read + QNetworkReply::bytesAvailable();
}

void BufferedReply::append(const QByteArray& bytes)
{
    m_body += bytes;
    emit readyRead();
}

void BufferedReply::dropBody()
{
    m_body.clear();
    m_read = 0;
}

void BufferedReply::finish(NetworkError code, const QString& description)
{
    if (isFinished())
        return;
    finishing(code, description);
    if (code != QNetworkReply::NoError)
        setError(code, description);
    setFinished(true);
    if (code != QNetworkReply::NoError)
        emit errorOccurred(code);
    emit readChannelFinished();
    emit finished();
}

qint64 BufferedReply::readData(char* data, qint64 maxSize)
{
    const qint64 count = std::min<qint64>(maxSize, m_body.size() - m_read);
    if (count <= 0)
        return isFinished() ? -1 : 0;
    std::memcpy(data, m_body.constData() + m_read, size_t(count));
    m_read += count;
    if (m_read == m_body.size())
        dropBody();  // what was read is not kept
    return count;
}

QString HttpClient::tooLargeDescription(qint64 maxBytes)
{
    return QStringLiteral("The reply is larger than %1 MB.").arg(double(maxBytes) / (1024 * 1024));
}

QString HttpClient::timedOutDescription()
{
    return QStringLiteral("The request timed out.");
}

QString HttpClient::notHttpsDescription()
{
    return QStringLiteral("Only HTTPS URLs are requested.");
}

HttpsNetworkAccessManager::HttpsNetworkAccessManager(NetworkSettings settings, QObject* parent)
    : QNetworkAccessManager(parent), m_settings(std::move(settings))
{
    setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void HttpsNetworkAccessManager::setReplyLimit(QNetworkRequest& request, qint64 maxBytes)
{
    request.setAttribute(replyLimitAttribute, maxBytes);
}

qint64 HttpsNetworkAccessManager::replyLimit(const QNetworkRequest& request)
{
    const QVariant limit = request.attribute(replyLimitAttribute);
    return limit.isValid() ? limit.toLongLong() : HttpClient::pictureLimit;
}

QUrl HttpsNetworkAccessManager::qmlSource(const QUrl& url)
{
    if (HttpClient::isRequested(url))
        return url;
    return QUrl(refusedScheme + QLatin1Char(':') + QString::fromLatin1(url.toEncoded()));
}

QUrl HttpsNetworkAccessManager::routed(const QUrl& url) const
{
    const auto base = m_settings.hostBases.constFind(url.host());
    if (base == m_settings.hostBases.constEnd())
        return url;
    QUrl target = url;
    target.setScheme(base->scheme());
    target.setHost(base->host());
    target.setPort(base->port());
    QString prefix = base->path();
    if (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    target.setPath(prefix + url.path());
    return target;
}

QNetworkReply* HttpsNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData)
{
    if (!HttpClient::isRequested(request.url()))
        return new GuardedReply(request, op, HttpClient::notHttpsDescription(), this);
    QNetworkRequest out(request);
    out.setUrl(routed(request.url()));
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!m_settings.extraCaCertificates.isEmpty()) {
        QSslConfiguration tls = request.sslConfiguration();
        tls.addCaCertificates(m_settings.extraCaCertificates);
        out.setSslConfiguration(tls);
    }
    return new GuardedReply(send(op, out, outgoingData), replyLimit(request), m_settings.deadlineMs, this);
}

QNetworkReply* HttpsNetworkAccessManager::send(Operation op, const QNetworkRequest& request, QIODevice* outgoingData)
{
    return QNetworkAccessManager::createRequest(op, request, outgoingData);
}

QtHttpClient::QtHttpClient(NetworkSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_manager(new HttpsNetworkAccessManager(m_settings, this))
{
}

QtHttpClient::~QtHttpClient() = default;

QNetworkAccessManager* QtHttpClient::create(QObject* parent)
{
    return new HttpsNetworkAccessManager(m_settings, parent);
}

HttpResult QtHttpClient::resultOf(QNetworkReply* reply, QByteArray body)
{
    const QNetworkReply::NetworkError error = reply->error();
    // Errors of the network, the proxy or a redirect mean no reply; an HTTP error status is a reply.
    const bool transportError = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    const bool hasStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (error == QNetworkReply::NoError || (!transportError && hasStatus))
        return HttpResult::reply(std::move(body));
    return HttpResult::error(reply->errorString());
}

std::shared_ptr<HttpRequest> QtHttpClient::send(const QUrl& url, qint64 maxBytes, Completion done)
{
    QNetworkRequest request(url);
    HttpsNetworkAccessManager::setReplyLimit(request, maxBytes);
    QNetworkReply* reply = m_manager->get(request);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        HttpResult result = resultOf(reply, reply->readAll());
        reply->deleteLater();
        if (done)
            done(result);
    });
    return std::make_shared<QtHttpRequest>(reply);
}
