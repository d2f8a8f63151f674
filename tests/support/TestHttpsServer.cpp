/*
 * Reads a running server's port from its directory, builds clients whose known hosts are
 * redirected to it, and reads back what it logged. When the directory or port cannot be read, the
 * port stays 0 and an error text says why, so a test should ask isRunning() first.
 */
#include "TestHttpsServer.h"

#include "BuildInfo.h"

#include <QFile>
#include <QSslCertificate>

TestHttpsServer::TestHttpsServer() : m_dir(qEnvironmentVariable("WHISKERLY_HTTPS_SERVER_DIR"))
{
    if (m_dir.isEmpty()) {
        m_error = QStringLiteral("WHISKERLY_HTTPS_SERVER_DIR is not set: run the test through CTest");
        return;
    }
    QFile port(m_dir + QStringLiteral("/port"));
    if (!port.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("no server port in ") + m_dir;
        return;
    }
    // Text that is not a number gives 0, which also counts as not running.
    m_port = port.readAll().trimmed().toInt();
    mark();
}

QUrl TestHttpsServer::base(const QString& pathPrefix) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/%2").arg(m_port).arg(pathPrefix));
}

std::unique_ptr<QtHttpClient> TestHttpsServer::client(bool trusted, const QString& storePrefix) const
{
    Prefixes prefixes;
    prefixes.store = storePrefix;
    return client(trusted, prefixes, QtHttpClient::defaultDeadlineMs);
}

NetworkSettings TestHttpsServer::settings(bool trusted, const Prefixes& prefixes, int deadlineMs) const
{
    NetworkSettings settings;
    settings.deadlineMs = deadlineMs;
    settings.hostBases.insert(QString::fromLatin1(BuildInfo::storeWebHost), base(prefixes.store));
    settings.hostBases.insert(QString::fromLatin1(BuildInfo::publisherWebHost), base(prefixes.publisher));
    settings.hostBases.insert(QStringLiteral("artwork.whiskerly.test"), base(prefixes.artwork));
    // Without this certificate the client has no reason to accept the server's, so the connection
    // fails in the TLS handshake.
    if (trusted)
        settings.extraCaCertificates = QSslCertificate::fromPath(m_dir + QStringLiteral("/cert.pem"));
    return settings;
}

std::unique_ptr<QtHttpClient> TestHttpsServer::client(bool trusted, const Prefixes& prefixes, int deadlineMs) const
{
    return std::make_unique<QtHttpClient>(settings(trusted, prefixes, deadlineMs));
}

void TestHttpsServer::mark()
{
    // The mark is the log's size in bytes: after a mark at 120, requestsSinceMark() reads from
    // byte 120 on.
    m_mark = QFile(m_dir + QStringLiteral("/requests.log")).size();
}

QStringList TestHttpsServer::requestsSinceMark() const
{
    QFile log(m_dir + QStringLiteral("/requests.log"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(m_mark))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
