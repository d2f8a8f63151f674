/*
 * Answers Qt network requests from one table, shared by the managers create() makes, which may
 * live on different threads. send() logs the request and looks up its answer under the mutex, then
 * returns a TableReply that delivers it on a later turn of its event loop. The answer is taken at
 * request time, so a later reply() or fail() changes only later requests.
 */
#include "FakeNetwork.h"

#include <QMutex>
#include <QNetworkReply>
#include <QTimer>

#include <atomic>

// The mutex guards the hash and the lists; `alive` is atomic because replies change it without the
// lock.
struct FakeNetwork::Table {
    mutable QMutex mutex;
    QHash<QString, HttpResult> answers;
    QStringList held;
    QList<QUrl> requested;
    QList<qint64> limits;
    std::atomic<int> alive{0};
};

namespace {
// One answer of the table, as the network's reply would give it.
class TableReply final : public BufferedReply {
public:
    TableReply(std::shared_ptr<FakeNetwork::Table> table, const QNetworkRequest& request, QNetworkAccessManager::Operation op,
               std::optional<HttpResult> answer, QObject* parent)
        : BufferedReply(request, op, parent), m_table(std::move(table))
    {
        ++m_table->alive;
        if (!answer)
            return;  // held
        // Waiting a turn lets the caller connect to the reply's signals first. With `this` as
        // context, the timer does nothing if the reply is destroyed before it fires.
        QTimer::singleShot(0, this, [this, answer = *answer] {
            if (isFinished())
                return;
            if (!answer.replied) {
                finish(QNetworkReply::HostNotFoundError, answer.errorDescription);
                return;
            }
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
            setHeader(QNetworkRequest::ContentLengthHeader, qint64(answer.body.size()));
            emit metaDataChanged();
            // A slot on metaDataChanged may have aborted the reply, which must not then get a body
            // or finish twice.
            if (isFinished())
                return;
            append(answer.body);
            finish(QNetworkReply::NoError, QString());
        });
    }
    ~TableReply() override { --m_table->alive; }

private:
    std::shared_ptr<FakeNetwork::Table> m_table;
};

class TableNetworkAccessManager final : public HttpsNetworkAccessManager {
public:
    TableNetworkAccessManager(std::shared_ptr<FakeNetwork::Table> table, NetworkSettings settings, QObject* parent)
        : HttpsNetworkAccessManager(std::move(settings), parent), m_table(std::move(table))
    {
    }

protected:
    QNetworkReply* send(Operation op, const QNetworkRequest& request, QIODevice*) override
    {
        const QString url = request.url().toString();
        std::optional<HttpResult> answer;
        {
            QMutexLocker lock(&m_table->mutex);
            // Held URLs are logged as well, and both appends share one lock, so limits().at(i)
            // belongs to requested().at(i).
            m_table->requested.append(request.url());
            m_table->limits.append(replyLimit(request));
            if (!m_table->held.contains(url))
                answer = m_table->answers.value(url, HttpResult::error(QStringLiteral("no answer for ") + url));
        }
        return new TableReply(m_table, request, op, std::move(answer), this);
    }

private:
    std::shared_ptr<FakeNetwork::Table> m_table;
};
} // namespace

FakeNetwork::FakeNetwork(NetworkSettings settings)
    : m_settings(std::move(settings)), m_table(std::make_shared<Table>())
{
}

FakeNetwork::~FakeNetwork() = default;

QNetworkAccessManager* FakeNetwork::create(QObject* parent)
{
    return new TableNetworkAccessManager(m_table, m_settings, parent);
}

void FakeNetwork::reply(const QString& url, const QByteArray& body)
{
    QMutexLocker lock(&m_table->mutex);
    m_table->answers.insert(url, HttpResult::reply(body));
}

void FakeNetwork::fail(const QString& url, const QString& error)
{
    QMutexLocker lock(&m_table->mutex);
    m_table->answers.insert(url, HttpResult::error(error));
}

void FakeNetwork::hold(const QString& url)
{
    QMutexLocker lock(&m_table->mutex);
    // From now on this wins over an answer set for the same URL, earlier or later.
    m_table->held.append(url);
}

QList<QUrl> FakeNetwork::requested() const
{
    QMutexLocker lock(&m_table->mutex);
    return m_table->requested;
}

QList<qint64> FakeNetwork::limits() const
{
    QMutexLocker lock(&m_table->mutex);
    return m_table->limits;
}

int FakeNetwork::repliesAlive() const
{
    // Held replies count too. A finished one counts until it is destroyed, so after deleteLater()
    // its event loop has to run first.
    return m_table->alive.load();
}
