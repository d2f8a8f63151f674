#include "ArtworkImageProvider.h"
#include "FakeNetwork.h"
#include "HttpClient.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Artwork comes over HTTPS only: any other address gives the artwork's failed phase, and no request
// leaves (a local file is never read).
namespace {
struct Answer {
    bool finished = false;
    QString error;
    QSize picture;
};

Answer requestArtwork(HttpClient& http, const QString& artworkString)
{
    ArtworkImageProvider provider(&http);
    const QUrl source = ArtworkImageProvider::source(artworkString);
    if (source.isEmpty())
        return {};
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(source.path().mid(1), QSize(150, 150)));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (!finished.wait(5000))
        return {};
    std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
    return {true, response->errorString(), texture ? texture->image().size() : QSize()};
}
} // namespace

class XPromoArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(Qt::red);
        m_localPicture = m_dir.filePath(QStringLiteral("local.png"));
        QVERIFY(picture.save(m_localPicture));
    }

    void onlyHttpsIsRequested_data()
    {
        QTest::addColumn<QString>("artwork");
        QTest::newRow("a local file") << QStringLiteral("file://%1").arg(m_localPicture);
        QTest::newRow("plain HTTP") << QStringLiteral("http://127.0.0.1:9/art/100x100bb.png");
        QTest::newRow("FTP") << QStringLiteral("ftp://127.0.0.1:9/art.png");
        QTest::newRow("a data URL") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
    }
    void onlyHttpsIsRequested()
    {
        QFETCH(QString, artwork);
        // The app's own client: a local file would be read by the network stack.
        QtHttpClient http;
        const Answer real = requestArtwork(http, artwork);
        QVERIFY(real.finished);
        QCOMPARE(real.error, HttpClient::notHttpsDescription());
        QCOMPARE(real.picture, QSize());
        // Any client: the request never reaches it.
        FakeHttpClient fake;
        const Answer faked = requestArtwork(fake, artwork);
        QVERIFY(faked.finished);
        QCOMPARE(faked.error, HttpClient::notHttpsDescription());
        QVERIFY(fake.requested.isEmpty());
    }

    void httpsArtworkIsAPictureOfItsLimit()
    {
        FakeHttpClient fake;
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImage(300, 300, QImage::Format_RGB32).save(&buffer, "PNG");
        }
        fake.reply(QStringLiteral("https://art.example/1/225x225bb.png"), png);
        const Answer answer = requestArtwork(fake, QStringLiteral("https://art.example/1/225x225bb.png"));
        QVERIFY(answer.finished);
        QCOMPARE(answer.error, QString());
        QCOMPARE(answer.picture, QSize(150, 150));
        QCOMPARE(fake.limits, QList<qint64>{HttpClient::pictureLimit});
    }

private:
    QTemporaryDir m_dir;
    QString m_localPicture;
};

QTEST_MAIN(XPromoArtworkTest)
#include "tst_xpromo_artwork.moc"
