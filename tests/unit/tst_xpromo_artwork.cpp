#include "FakeNetwork.h"
#include "HttpClient.h"
#include "XPromoView.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Artwork loads as QML's Image, through the managers of the app's network configuration: HTTPS only
// (any other address gives the artwork's failed phase, and no request leaves: a local file is never
// read), each reply within a picture's limit and its deadline.
namespace {
enum Status { Null = 0, Ready = 1, Loading = 2, Error = 3 };  // Image.status

struct Shown {
    int status = Null;
    QSize picture;  // as decoded for the image's source size; empty for none
};

// An artwork image as the rows draw it, for `source`, once it has settled.
Shown showArtwork(QQmlNetworkAccessManagerFactory& network, const QUrl& source)
{
    QQmlEngine engine;
    engine.setNetworkAccessManagerFactory(&network);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nImage { sourceSize: Qt.size(150, 150); asynchronous: true }", QUrl());
    std::unique_ptr<QObject> image(component.createWithInitialProperties({{QStringLiteral("source"), source}}));
    if (!image)
        return {};
    QDeadlineTimer deadline(10000);
    while (image->property("status").toInt() == Loading && !deadline.hasExpired())
        QTest::qWait(10);
    return {image->property("status").toInt(),
            QSize(image->property("implicitWidth").toInt(), image->property("implicitHeight").toInt())};
}

struct Answer {
    bool finished = false;
    QString error;
    qsizetype bytes = 0;
};

// One GET straight on a manager that `network` makes, as QML's image reader asks it.
Answer get(QQmlNetworkAccessManagerFactory& network, const QUrl& url)
{
    std::unique_ptr<QNetworkAccessManager> manager(network.create(nullptr));
    std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(url)));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        return {};
    return {true, reply->error() == QNetworkReply::NoError ? QString() : reply->errorString(), reply->readAll().size()};
}

QByteArray png(QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

class XPromoArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_localPicture = m_dir.filePath(QStringLiteral("local.png"));
        QFile file(m_localPicture);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(png(QSize(40, 40))) > 0);
    }

    void onlyHttpsIsRequested_data()
    {
        QTest::addColumn<QString>("artwork");
        QTest::newRow("a local file") << QStringLiteral("file://%1").arg(m_localPicture);
        QTest::newRow("plain HTTP") << QStringLiteral("http://127.0.0.1:9/art/100x100bb.png");
        QTest::newRow("FTP") << QStringLiteral("ftp://127.0.0.1:9/art.png");
        QTest::newRow("a data URL") << QStringLiteral("data:image/png;base64,%1").arg(QString::fromLatin1(png(QSize(4, 4)).toBase64()));
        QTest::newRow("the app's own pictures") << QStringLiteral("image://pictures/Symbols/photo.png");
    }
    void onlyHttpsIsRequested()
    {
        QFETCH(QString, artwork);
        const QUrl source = XPromoView::artworkSource(artwork);
        // The app's own network: a local file would be read by QML or by the network stack.
        QtHttpClient http;
        const Shown real = showArtwork(http, source);
        QCOMPARE(real.status, int(Error));
        QVERIFY(real.picture.isEmpty());
        const Answer refused = get(http, QUrl(artwork));
        QVERIFY(refused.finished);
        QCOMPARE(refused.error, HttpClient::notHttpsDescription());
        QCOMPARE(refused.bytes, 0);
        // Any network on those rules: the request never reaches it.
        FakeNetwork fake;
        fake.reply(artwork, png(QSize(40, 40)));
        QCOMPARE(showArtwork(fake, source).status, int(Error));
        QCOMPARE(get(fake, QUrl(artwork)).error, HttpClient::notHttpsDescription());
        QCOMPARE(fake.requested(), QList<QUrl>());
    }

    void httpsArtworkIsAPictureOfItsLimit()
    {
        FakeNetwork fake;
        const QString url = QStringLiteral("https://art.example/1/225x225bb.png");
        fake.reply(url, png(QSize(300, 300)));
        const Shown shown = showArtwork(fake, XPromoView::artworkSource(url));
        QCOMPARE(shown.status, int(Ready));
        QCOMPARE(shown.picture, QSize(150, 150));
        QCOMPARE(fake.requested(), QList<QUrl>{QUrl(url)});
        QCOMPARE(fake.limits(), QList<qint64>{HttpClient::pictureLimit});
    }

    // The reply that is too large or too slow ends in the failed phase, told in the client's words.
    void aReplyBeyondItsBoundsFails_data()
    {
        QTest::addColumn<qint64>("bytes");  // of the answer, or -1 for none at all
        QTest::addColumn<QString>("error");
        QTest::newRow("one byte above a picture's limit") << qint64(HttpClient::pictureLimit + 1)
                                                          << HttpClient::tooLargeDescription(HttpClient::pictureLimit);
        QTest::newRow("no answer before the deadline") << qint64(-1) << HttpClient::timedOutDescription();
    }
    void aReplyBeyondItsBoundsFails()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, error);
        NetworkSettings settings;
        settings.deadlineMs = 300;
        FakeNetwork fake(settings);
        // A picture of its own: QML keeps the pictures it loaded, by URL.
        const QString url = QStringLiteral("https://art.example/%1/225x225bb.png").arg(QTest::currentDataTag());
        if (bytes < 0)
            fake.hold(url);
        else
            fake.reply(url, png(QSize(300, 300)).leftJustified(bytes, '\0'));
        QCOMPARE(showArtwork(fake, QUrl(url)).status, int(Error));
        const Answer answer = get(fake, QUrl(url));
        QVERIFY(answer.finished);
        QCOMPARE(answer.error, error);
        QCOMPARE(answer.bytes, 0);
        QTRY_COMPARE(fake.repliesAlive(), 0);
    }

private:
    QTemporaryDir m_dir;
    QString m_localPicture;
};

QTEST_MAIN(XPromoArtworkTest)
#include "tst_xpromo_artwork.moc"
