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

    // The most that one reply may hold: a document (JSON, text, a tracking pixel) or a picture.
    static constexpr qint64 documentLimit = 4 * 1024 * 1024;
    static constexpr qint64 pictureLimit = 16 * 1024 * 1024;

    virtual ~HttpClient() = default;
    // Starts a GET and returns at once; `done` runs once, later, on the main thread. A reply longer
    // than `maxBytes` is cut off and counts as an error. Outside servers are reached over HTTPS
    // only: any other scheme (plain HTTP, a local file) fails without a request.
    std::shared_ptr<HttpRequest> get(const QUrl& url, qint64 maxBytes, Completion done);

    // The errors that the client itself reports.
    static QString tooLargeDescription(qint64 maxBytes);
    static QString timedOutDescription();
    static QString notHttpsDescription();

protected:
    // Sends an HTTPS GET.
    virtual std::shared_ptr<HttpRequest> send(const QUrl& url, qint64 maxBytes, Completion done) = 0;
};

// HTTPS only, on one QNetworkAccessManager of the main thread: certificates verified, redirects
// followed only when they are not less safe (never from HTTPS to HTTP), each request ended at its
// deadline, each reply read as it arrives and cut off at its limit.
class QtHttpClient final : public QObject, public HttpClient {
    Q_OBJECT

public:
    static constexpr int defaultDeadlineMs = 30000;

    // Test servers only: requests to a host go to `base` instead (its scheme, host, port and a path
    // prefix), and the extra certificates are trusted besides the system's. The app uses neither.
    struct TestRouting {
        QHash<QString, QUrl> hostBases;
        QList<QSslCertificate> extraCaCertificates;
    };

    explicit QtHttpClient(QObject* parent = nullptr);
    QtHttpClient(TestRouting routing, int deadlineMs = defaultDeadlineMs, QObject* parent = nullptr);
    ~QtHttpClient() override;

    // Where a request for `url` really goes.
    QUrl routed(const QUrl& url) const;
    // The result of a finished reply whose body has been read into `body`.
    static HttpResult resultOf(QNetworkReply* reply, QByteArray body);

protected:
    std::shared_ptr<HttpRequest> send(const QUrl& url, qint64 maxBytes, Completion done) override;

private:
    QNetworkAccessManager* m_manager;
    TestRouting m_routing;
    int m_deadlineMs;
};
