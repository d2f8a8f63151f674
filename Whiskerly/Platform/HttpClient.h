#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QQmlNetworkAccessManagerFactory>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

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

    // Whether the client asks for `url` at all.
    static bool isRequested(const QUrl& url);

    // The errors that the client itself reports.
    static QString tooLargeDescription(qint64 maxBytes);
    static QString timedOutDescription();
    static QString notHttpsDescription();

protected:
    // Sends an HTTPS GET.
    virtual std::shared_ptr<HttpRequest> send(const QUrl& url, qint64 maxBytes, Completion done) = 0;
};

// How the app reaches servers: one configuration for every QNetworkAccessManager it makes, the
// store search's and those that QML's images load through.
struct NetworkSettings {
    static constexpr int defaultDeadlineMs = 30000;
    int deadlineMs = defaultDeadlineMs;  // each request ends with a time-out after this

    // Test servers only: requests to a host go to `base` instead (its scheme, host, port and a path
    // prefix), and the extra certificates are trusted besides the system's. The app uses neither.
    QHash<QString, QUrl> hostBases;
    QList<QSslCertificate> extraCaCertificates;
};

// A reply whose body is kept in memory as it comes, until it is read: what the app's manager hands
// out, and what tests answer with.
class BufferedReply : public QNetworkReply {
public:
    // Ends the reply as cancelled, with nothing of the body.
    void abort() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    BufferedReply(const QNetworkRequest& request, QNetworkAccessManager::Operation op, QObject* parent);

    void append(const QByteArray& bytes);  // and tells the reader
    void dropBody();
    // Finishes the reply once, with `code` unless it is NoError (an HTTP error keeps its body).
    void finish(NetworkError code, const QString& description);
    // Runs once, just before the reply finishes with `code`.
    virtual void finishing(NetworkError code, const QString& description)
    {
        Q_UNUSED(code);
        Q_UNUSED(description);
    }

    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

// A QNetworkAccessManager on the app's rules: HTTPS only (any other scheme fails without a request),
// certificates verified and never ignored, redirects followed only when they are not less safe (never
// from HTTPS to HTTP), each reply cut off at its limit (a picture's, unless the request sets one) and
// ended at the deadline, with the client's own words for those errors.
class HttpsNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT

public:
    explicit HttpsNetworkAccessManager(NetworkSettings settings = {}, QObject* parent = nullptr);

    static void setReplyLimit(QNetworkRequest& request, qint64 maxBytes);
    static qint64 replyLimit(const QNetworkRequest& request);

    // What QML may load for `url`: the URL itself when it is HTTPS, otherwise one that this manager
    // refuses. QML reads local files and image providers itself, never asking the network.
    static QUrl qmlSource(const QUrl& url);

    // Where a request for `url` really goes.
    QUrl routed(const QUrl& url) const;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) final;
    // Sends a request that passed the rules, already routed and with its TLS settings: the network's
    // own reply, which the rules then watch. Tests answer here instead.
    virtual QNetworkReply* send(Operation op, const QNetworkRequest& request, QIODevice* outgoingData);

private:
    NetworkSettings m_settings;
};

// HttpClient on the app's network. It also gives QML's engine its managers, made with the same
// settings on whichever thread asks, so that pictures load on the same rules as the store search.
class QtHttpClient final : public QObject, public HttpClient, public QQmlNetworkAccessManagerFactory {
    Q_OBJECT

public:
    static constexpr int defaultDeadlineMs = NetworkSettings::defaultDeadlineMs;

    explicit QtHttpClient(NetworkSettings settings = {}, QObject* parent = nullptr);
    ~QtHttpClient() override;

    QNetworkAccessManager* create(QObject* parent) override;

    // The result of a finished reply whose body has been read into `body`.
    static HttpResult resultOf(QNetworkReply* reply, QByteArray body);

protected:
    std::shared_ptr<HttpRequest> send(const QUrl& url, qint64 maxBytes, Completion done) override;

private:
    const NetworkSettings m_settings;
    HttpsNetworkAccessManager* m_manager;
};
