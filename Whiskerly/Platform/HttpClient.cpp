/*
 * Runs GET requests on one QNetworkAccessManager and turns each ended reply into an HttpResult.
 * get() maps the URL through routed(), starts the request and hands back a handle; when the reply
 * finishes, resultOf() reads it, the reply is scheduled for deletion and the completion is called.
 * A cancelled request takes the same path, as an error result.
 */
#include "HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

namespace {
constexpr int transferTimeoutMs = 60000;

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
} // namespace

QtHttpClient::QtHttpClient(QObject* parent) : QtHttpClient(TestRouting{}, parent) {}

QtHttpClient::QtHttpClient(TestRouting routing, QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_routing(std::move(routing))
{
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_manager->setTransferTimeout(transferTimeoutMs);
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
    // A base without a port gives -1, which clears the port of the request.
    target.setPort(base->port());
    QString prefix = base->path();
    // Avoids a double slash: base path /mock/ and request path /v1 give /mock/v1.
    if (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    target.setPath(prefix + url.path());
    return target;
}

HttpResult QtHttpClient::resultOf(QNetworkReply* reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    // Errors of the network, the proxy or a redirect mean no reply; an HTTP error status is a reply.
    const bool transportError = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    const bool hasStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // A 404 has a status, so its body comes back as a reply; a refused connection gives the error
    // text.
    if (error == QNetworkReply::NoError || (!transportError && hasStatus))
        return HttpResult::reply(reply->readAll());
    return HttpResult::error(reply->errorString());
}

std::shared_ptr<HttpRequest> QtHttpClient::get(const QUrl& url, Completion done)
{
    QNetworkRequest request(routed(url));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!m_routing.extraCaCertificates.isEmpty()) {
        // Starts from the default configuration so that the system's certificates stay accepted
        // beside the extra ones.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_routing.extraCaCertificates);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = m_manager->get(request);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        const HttpResult result = resultOf(reply);
        // The reply is still emitting finished here, so it must not be deleted directly.
        reply->deleteLater();
        if (done)
            done(result);
    });
    return std::make_shared<QtHttpRequest>(reply);
}
