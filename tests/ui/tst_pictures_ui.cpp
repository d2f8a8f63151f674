// The pictures as the window decodes them, on every kind of device, at the window's device pixel
// ratio (CTest runs this at 1x, 2x and 3x): each comes from a file at least as large as it is drawn
// and no larger, and the screens are saved to look at.
#include "AppHarness.h"

#include <QQuickItem>
#include <QSGTexture>
#include <QSGTextureProvider>
#include <QtTest>

#include <cmath>

namespace {

void collectImages(QQuickItem* item, QList<QQuickItem*>& images)
{
    if (item->inherits("QQuickImage"))
        images << item;
    for (QQuickItem* child : item->childItems())
        collectImages(child, images);
}

// The pictures of the bundle on screen, each once loaded.
QList<QQuickItem*> bundlePictures(AppHarness& app)
{
    QList<QQuickItem*> all, pictures;
    collectImages(app.window()->contentItem(), all);
    for (QQuickItem* image : all) {
        const QUrl source = image->property("source").toUrl();
        if (source.scheme() == QLatin1String("image") && source.host() == QLatin1String("pictures"))
            pictures << image;
    }
    return pictures;
}

bool allLoaded(const QList<QQuickItem*>& images)
{
    // QQuickImageBase::Ready
    return std::all_of(images.begin(), images.end(), [](QQuickItem* i) { return i->property("status").toInt() == 1; });
}

// The screens the pictures are made for, and with `others` two phones of other sizes.
void addScreens(bool others = false)
{
    QTest::addColumn<int>("idiom");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("madeFor");
    QTest::newRow("phone") << int(Device::Idiom::Phone) << Device::defaultBounds(Device::Idiom::Phone) << true;
    QTest::newRow("pad 768x1024") << int(Device::Idiom::Pad) << QSizeF(768, 1024) << true;
    QTest::newRow("pad 834x1194") << int(Device::Idiom::Pad) << QSizeF(834, 1194) << true;
    QTest::newRow("other 768x1024") << int(Device::Idiom::Other) << QSizeF(768, 1024) << true;
    if (others) {
        QTest::newRow("phone 320x568") << int(Device::Idiom::Phone) << QSizeF(320, 568) << false;
        QTest::newRow("phone 430x932") << int(Device::Idiom::Phone) << QSizeF(430, 932) << false;
    }
}

QString tag(qreal ratio)
{
    return QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))
           + QStringLiteral("_%1x").arg(ratio);
}

} // namespace

class PicturesUiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The ratio CTest asked for is the one the window has: no run passes at 1x by mistake.
        const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
        AppHarness app(Device::Idiom::Phone, Device::defaultBounds(Device::Idiom::Phone));
        QCOMPARE(app.window()->effectiveDevicePixelRatio(), factor.isEmpty() ? 1.0 : factor.toDouble());
    }

    // Fresh install: the notice is up over the home screen, and every picture of both is loaded.
    void decodedAtTheSizeDrawn_data() { addScreens(true); }
    void decodedAtTheSizeDrawn()
    {
        QFETCH(int, idiom);
        QFETCH(QSizeF, size);
        QFETCH(bool, madeFor);
        AppHarness app(Device::Idiom(idiom), size, false);
        QVERIFY(app.window());
        QTRY_VERIFY(app.item(QStringLiteral("noticePanel")));
        QList<QQuickItem*> pictures;
        QTRY_VERIFY_WITH_TIMEOUT((pictures = bundlePictures(app), allLoaded(pictures)), 5000);
        // Backdrop, shake picture, voice panel, two arrows, the record button on its background,
        // sixteen cells, two top buttons, and the notice's card, text and OK.
        QCOMPARE(pictures.size(), 28);

        const qreal ratio = app.window()->effectiveDevicePixelRatio();
        for (QQuickItem* picture : pictures) {
            // On screen: the painted size (a fitted picture keeps its proportions) at the window's ratio.
            // Decoded: the size of the texture made from the decoded image.
            const QSizeF painted(picture->property("paintedWidth").toReal(), picture->property("paintedHeight").toReal());
            const QSizeF drawn = painted * ratio;
            const QSGTextureProvider* texture = picture->textureProvider();
            QVERIFY(texture && texture->texture());
            const QSizeF decoded = texture->texture()->textureSize();
            const QString what = QStringLiteral("%1: decoded %2x%3 for %4x%5 drawn")
                                     .arg(picture->property("source").toUrl().path())
                                     .arg(decoded.width()).arg(decoded.height())
                                     .arg(drawn.width()).arg(drawn.height());
            QVERIFY2(decoded.width() >= drawn.width() - 1e-6 && decoded.height() >= drawn.height() - 1e-6,
                     qPrintable(what));
            // On the screens the pictures are made for, each is decoded at the size asked for: its drawn
            // size in whole points rounded up, times the ratio (and a pixel for rounding). Other screens
            // get the next larger size the bundle has.
            auto asked = [ratio](qreal points) { return std::ceil(points - 1e-6) * ratio + 1; };
            QVERIFY2(!madeFor || (decoded.width() <= asked(painted.width()) && decoded.height() <= asked(painted.height())),
                     qPrintable(what));
        }
    }

    void screenshots_data() { addScreens(); }
    void screenshots()
    {
        QFETCH(int, idiom);
        QFETCH(QSizeF, size);
        {
            AppHarness app(Device::Idiom(idiom), size, false);
            QVERIFY(app.window());
            QTRY_VERIFY(app.item(QStringLiteral("noticePanel")));
            QTRY_COMPARE_WITH_TIMEOUT(app.item(QStringLiteral("noticePanel"))->opacity(), 1.0, 3000);
            QVERIFY(app.saveScreenshot(QStringLiteral("pictures_%1_notice").arg(tag(app.window()->effectiveDevicePixelRatio()))));
        }
        AppHarness app(Device::Idiom(idiom), size);
        QVERIFY(app.window());
        QVERIFY(app.saveScreenshot(QStringLiteral("pictures_%1").arg(tag(app.window()->effectiveDevicePixelRatio()))));
    }
};

QTEST_MAIN(PicturesUiTest)
#include "tst_pictures_ui.moc"
