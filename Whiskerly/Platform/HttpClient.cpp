#include "HttpClient.h"

#include "MainQueue.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

namespace {
// The reply's own buffer stays small: the body is taken out as it arrives and counted.
constexpr qint64 readBufferBytes = 256 * 1024;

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
    QPointer<QNetworkReply> m_reply;
};

// A request that never left: nothing to cancel.
class RefusedRequest final : public HttpRequest {
public:
    void cancel() override {}
};

// One GET from start to `done`: the body read as it comes, the limit and the deadline watched.
// Owned by its reply.
class Transfer final : public QObject {
public:
    Transfer(QNetworkReply* reply, qint64 maxBytes, int deadlineMs, HttpClient::Completion done)
        : QObject(reply), m_reply(reply), m_maxBytes(maxBytes), m_done(std::move(done))
    {
        reply->setReadBufferSize(readBufferBytes);
        connect(reply, &QNetworkReply::metaDataChanged, this, &Transfer::checkDeclaredLength);
        connect(reply, &QNetworkReply::readyRead, this, &Transfer::take);
        connect(reply, &QNetworkReply::finished, this, &Transfer::finish);
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { stop(HttpClient::timedOutDescription()); });
        m_deadline.start(deadlineMs);
    }

private:
    void checkDeclaredLength()
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxBytes)
            stop(HttpClient::tooLargeDescription(m_maxBytes));
    }
    void take()
    {
        if (!m_failure.isEmpty())
            return;
        m_body += m_reply->read(m_maxBytes + 1 - m_body.size());
        if (m_body.size() > m_maxBytes)
            stop(HttpClient::tooLargeDescription(m_maxBytes));
    }
    // Ends the transfer with our own error; finished() follows from inside abort().
    void stop(const QString& failure)
    {
        if (!m_failure.isEmpty() || m_reply->isFinished())
            return;
        m_failure = failure;
        m_body.clear();
        m_reply->abort();
    }
    void finish()
    {
        m_deadline.stop();
        take();
        HttpResult result = m_failure.isEmpty() ? QtHttpClient::resultOf(m_reply, std::move(m_body))
                                                : HttpResult::error(m_failure);
        m_body = {};
        m_reply->deleteLater();
        if (auto done = std::exchange(m_done, {}))
            done(result);
    }

    QNetworkReply* m_reply;
    qint64 m_maxBytes;
    HttpClient::Completion m_done;
    QByteArray m_body;
    QString m_failure;
    QTimer m_deadline;
};
} // namespace

std::shared_ptr<HttpRequest> HttpClient::get(const QUrl& url, qint64 maxBytes, Completion done)
{
    if (url.scheme() != QLatin1String("https")) {
        MainQueue::main().async([done = std::move(done)] {
            if (done)
                done(HttpResult::error(notHttpsDescription()));
        });
        return std::make_shared<RefusedRequest>();
    }
    return send(url, maxBytes, std::move(done));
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

QtHttpClient::QtHttpClient(QObject* parent) : QtHttpClient(TestRouting{}, defaultDeadlineMs, parent) {}

QtHttpClient::QtHttpClient(TestRouting routing, int deadlineMs, QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_routing(std::move(routing)),
      m_deadlineMs(deadlineMs)
{
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QtHttpClient::~QtHttpClient() = default;

QUrl QtHttpClient::routed(const QUrl& url) const
{
    const auto base = m_routing.hostBases.constFind(url.host());
    if (base == m_routing.hostBases.constEnd())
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
    QNetworkRequest request(routed(url));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!m_routing.extraCaCertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_routing.extraCaCertificates);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = m_manager->get(request);
    new Transfer(reply, maxBytes, m_deadlineMs, std::move(done));
    return std::make_shared<QtHttpRequest>(reply);
}
