#pragma once

#include "AppDetail.h"
#include "Executor.h"
#include "HttpClient.h"
#include "MainQueue.h"
#include "StoreProductSheet.h"

#include <QHash>
#include <QList>
#include <QQmlNetworkAccessManagerFactory>
#include <QUrl>

#include <memory>

// Answers GETs from a table, each on a later turn of the main queue, and keeps every requested URL
// (a URL that is not HTTPS never leaves, as with the real client). A URL without an answer fails with
// "no answer for <url>", so that a test comparing `requested` sees every unexpected request; a reply
// above the request's limit fails as the real client's does.
class FakeHttpClient final : public HttpClient {
public:
    std::shared_ptr<HttpRequest> send(const QUrl& url, qint64 maxBytes, Completion done) override
    {
        requested.append(url);
        limits.append(maxBytes);
        auto request = std::make_shared<Request>();
        HttpResult result = answers.contains(url.toString())
                                ? answers.value(url.toString())
                                : HttpResult::error(QStringLiteral("no answer for ") + url.toString());
        if (result.replied && result.body.size() > maxBytes)
            result = HttpResult::error(tooLargeDescription(maxBytes));
        if (held.contains(url.toString())) {
            pending.append({request, result, std::move(done)});
            return request;
        }
        deliver(request, result, std::move(done));
        return request;
    }

    void reply(const QString& url, const QByteArray& body) { answers.insert(url, HttpResult::reply(body)); }
    void fail(const QString& url, const QString& error) { answers.insert(url, HttpResult::error(error)); }
    // Answers held back until release().
    void hold(const QString& url) { held.append(url); }
    void release()
    {
        held.clear();
        for (auto& p : std::exchange(pending, {}))
            deliver(p.request, p.result, std::move(p.done));
    }

    QHash<QString, HttpResult> answers;
    QStringList held;
    QList<QUrl> requested;
    QList<qint64> limits;  // each request's reply limit

private:
    struct Request final : HttpRequest {
        void cancel() override { cancelled = true; }
        bool cancelled = false;
    };
    struct Pending {
        std::shared_ptr<Request> request;
        HttpResult result;
        Completion done;
    };
    static void deliver(std::shared_ptr<Request> request, HttpResult result, Completion done)
    {
        MainQueue::main().async([request, result, done = std::move(done)] {
            done(request->cancelled ? HttpResult::error(QStringLiteral("cancelled")) : result);
        });
    }
    QList<Pending> pending;
};

// A network that answers from a table, for what loads through a QNetworkAccessManager (QML's images):
// the managers it makes are the app's own (HttpsNetworkAccessManager, so that its rules hold: HTTPS
// only, the limits, the deadline), but answer from the table instead of the network. They share it
// from whichever thread they live on; each answer comes on a later turn of that thread's loop. A URL
// without an answer fails with "no answer for <url>", so that a test comparing `requested()` sees
// every unexpected request.
class FakeNetwork final : public QQmlNetworkAccessManagerFactory {
public:
    explicit FakeNetwork(NetworkSettings settings = {});
    ~FakeNetwork() override;

    QNetworkAccessManager* create(QObject* parent) override;

    void reply(const QString& url, const QByteArray& body);
    void fail(const QString& url, const QString& error);
    // Never answered: the request runs until it is cancelled or its deadline ends it.
    void hold(const QString& url);

    QList<QUrl> requested() const;  // every request that passed the rules, as the table saw it
    QList<qint64> limits() const;   // each one's reply limit
    int repliesAlive() const;       // answers made and not yet freed by whoever asked

    struct Table;

private:
    NetworkSettings m_settings;
    std::shared_ptr<Table> m_table;
};

// Runs work at once, on the calling thread: the decoding then ends before the main queue's next
// turn, as tests in virtual time expect.
class InlineExecutor final : public Executor {
public:
    void async(std::function<void()> work) override
    {
        ++jobs;
        work();
    }
    int jobs = 0;
};

// Keeps the work until the test runs it, on the test's own thread.
class HeldExecutor final : public Executor {
public:
    void async(std::function<void()> work) override { jobs.append(std::move(work)); }
    void runAll()
    {
        for (auto& job : std::exchange(jobs, {}))
            job();
    }
    QList<std::function<void()>> jobs;
};

// Keeps every shown store item; the user finishes with a sheet when the test says so.
class RecordingStoreSheet final : public StoreProductSheet {
public:
    void show(qint64 itunesId, std::function<void()> didFinish) override
    {
        shown.append(itunesId);
        finishers.append(std::move(didFinish));
    }
    void finish(int index = -1)
    {
        finishers.at(index < 0 ? finishers.size() - 1 : index)();
    }
    QList<qint64> shown;
    QList<std::function<void()>> finishers;
};

// The store identifiers of a list of apps, in order.
inline QList<qint64> ids(const QList<AppDetail>& apps)
{
    QList<qint64> out;
    for (const AppDetail& a : apps)
        out.append(a.itunesId);
    return out;
}
