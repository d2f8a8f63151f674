#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// What one GET gives: the body of whatever reply came back (the HTTP status is not looked at), or
// the description of the error that kept a reply from coming.
struct HttpResult {
    bool replied = false;
    QByteArray body;
    QString errorDescription;

    static HttpResult reply(QByteArray body) { return {true, std::move(body), {}}; }
    static HttpResult error(QString description) { return {false, {}, std::move(description)}; }
};

// A request in flight. Dropping the handle leaves the request running; cancel() ends it with an error.
class HttpRequest {
public:
    virtual ~HttpRequest() = default;
    virtual void cancel() = 0;
};

// The app's one way onto the network.
class HttpClient {
public:
    using Completion = std::function<void(const HttpResult&)>;
    virtual ~HttpClient() = default;
    // Starts a GET and returns at once; `done` runs once, later, on the main thread.
    virtual std::shared_ptr<HttpRequest> get(const QUrl& url, Completion done) = 0;
};

// HTTPS on one QNetworkAccessManager of the main thread: certificates verified, redirects followed
// only when they are not less safe (never from HTTPS to HTTP), a 60 s transfer time-out.
class QtHttpClient final : public QObject, public HttpClient {
    Q_OBJECT

public:
    // Test servers only: requests to a host go to `base` instead (its scheme, host, port and a path
    // prefix), and the extra certificates are trusted besides the system's. The app uses neither.
    struct TestRouting {
        QHash<QString, QUrl> hostBases;
        QList<QSslCertificate> extraCaCertificates;
    };

    explicit QtHttpClient(QObject* parent = nullptr);
    QtHttpClient(TestRouting routing, QObject* parent = nullptr);
    ~QtHttpClient() override;

    std::shared_ptr<HttpRequest> get(const QUrl& url, Completion done) override;

    // Where a request for `url` really goes.
    QUrl routed(const QUrl& url) const;
    static HttpResult resultOf(QNetworkReply* reply);

private:
    QNetworkAccessManager* m_manager;
    TestRouting m_routing;
};
