#pragma once

#include "AppDetail.h"
#include "HttpClient.h"
#include "MainQueue.h"
#include "StoreProductSheet.h"

#include <QHash>
#include <QList>
#include <QUrl>

#include <memory>

// Answers GETs from a table, each on a later turn of the main queue, and keeps every requested URL.
// A URL without an answer fails with "no answer for <url>", so that a test comparing `requested`
// sees every unexpected request.
class FakeHttpClient final : public HttpClient {
public:
    std::shared_ptr<HttpRequest> get(const QUrl& url, Completion done) override
    {
        requested.append(url);
        auto request = std::make_shared<Request>();
        const HttpResult result = answers.contains(url.toString())
                                      ? answers.value(url.toString())
                                      : HttpResult::error(QStringLiteral("no answer for ") + url.toString());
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
