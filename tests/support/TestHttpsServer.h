#pragma once

#include "HttpClient.h"

#include <QString>
#include <QStringList>

#include <memory>

// The local HTTPS server that scripts/test-https-server.sh started for this test run (its directory
// in WHISKERLY_HTTPS_SERVER_DIR): its address, its throwaway certificate and its request log.
class TestHttpsServer {
public:
    TestHttpsServer();
    bool isRunning() const { return m_port > 0; }
    QString whyNot() const { return m_error; }
    int port() const { return m_port; }
    QUrl base(const QString& pathPrefix) const;  // https://127.0.0.1:port/pathPrefix

    // Where the client sends each host: a path prefix on this server.
    struct Prefixes {
        QString store = QStringLiteral("store");
        QString publisher = QStringLiteral("publisher");
        QString artwork = QStringLiteral("artwork");
    };

    // The network settings of such a client (below).
    NetworkSettings settings(bool trusted, const Prefixes& prefixes, int deadlineMs) const;

    // A client that sends the store's and the publisher's hosts and the fixtures' artwork host to this
    // server, under /store, /publisher and /artwork (or `storePrefix` for the store), trusting its
    // certificate only when `trusted`.
    std::unique_ptr<QtHttpClient> client(bool trusted = true, const QString& storePrefix = QStringLiteral("store")) const;
    // The same with every prefix chosen, and a deadline for each request.
    std::unique_ptr<QtHttpClient> client(bool trusted, const Prefixes& prefixes, int deadlineMs) const;

    // Request lines ("GET /path?query 200") logged since the last mark().
    void mark();
    QStringList requestsSinceMark() const;

private:
    QString m_dir;
    QString m_error;
    int m_port = 0;
    qint64 m_mark = 0;
};
