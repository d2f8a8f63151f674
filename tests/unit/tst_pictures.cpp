// The bundle's generated pictures: every name the screens look up is there, loads, and is large
// enough to stay sharp on the largest screens.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// Pixels per canvas unit on the largest screens: a 430-point phone (canvas 320 wide) at 3x and a
// 1024-point tablet (canvas 768 wide) at 2x.
constexpr double kPhone = 430.0 / 320.0 * 3.0;
constexpr double kPad = 1024.0 / 768.0 * 2.0;

QString resource(const QString& relative)
{
    return QStringLiteral(WHISKERLY_TEST_RESOURCE_DIR "/") + relative;
}

int px(double units, double perUnit)
{
    return int(std::ceil(units * perUnit - 1e-9));
}

struct Need {
    QSize minimum;
    double aspectLow = 0, aspectHigh = 0;  // 0: any aspect
};

// An asset picture serves both kinds of device from one file, stretched to either rectangle.
Need asset(double phoneW, double phoneH, double padW, double padH)
{
    const double a = phoneW / phoneH, b = padW / padH;
    return {QSize(std::max(px(phoneW, kPhone), px(padW, kPad)), std::max(px(phoneH, kPhone), px(padH, kPad))),
            std::min(a, b) * 0.95, std::max(a, b) * 1.05};
}

// A picture file is made for one kind of device and stretched to its rectangle.
Need file(double w, double h, double perUnit)
{
    return {QSize(px(w, perUnit), px(h, perUnit)), w / h * 0.98, w / h * 1.02};
}

}  // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void picture_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<double>("aspectLow");
        QTest::addColumn<double>("aspectHigh");
        auto row = [](const QString& path, const Need& need) {
            QTest::newRow(qPrintable(path)) << path << need.minimum << need.aspectLow << need.aspectHigh;
        };
        auto both = [&](const QString& name, const Need& need) {
            row(QStringLiteral("Assets/%1.png").arg(name), need);
            row(QStringLiteral("Assets/%1_selected.png").arg(name), need);
        };

        // Full-screen pictures are fitted to the screen's height (932 points at 3x, 1366 at 2x) and
        // are wide enough to cover a 1024x1366 tablet edge to edge.
        const Need fullScreen{QSize(2048, 2796), 0.74, 0.8};
        row(QStringLiteral("Assets/home_screen_blank.jpg"), fullScreen);
        row(QStringLiteral("Assets/easter_egg.jpg"), fullScreen);
        // The notice card keeps its aspect: the phone frame 270x405, and 2:3 fitted into 768x1024.
        row(QStringLiteral("Assets/notice_background.png"), asset(270, 405, 1024 * 2.0 / 3.0, 1024));
        row(QStringLiteral("Assets/notice_symbol.png"), asset(42, 42, 70, 70));
        row(QStringLiteral("Assets/xpromo.png"), asset(44, 44, 70, 70));
        both(QStringLiteral("left_arrow"), asset(82, 52, 209, 90));
        both(QStringLiteral("right_arrow"), asset(82, 52, 209, 90));
        for (const char* record : {"recording", "recording_active", "recording_stop"})
            both(QLatin1String(record), asset(84, 52, 208, 90));
        for (int i = 1; i <= 16; ++i)
            both(QStringLiteral("cat_call_%1").arg(i, 2, 10, QLatin1Char('0')), asset(54, 53, 124, 90));
        // Rating stars are drawn 10x10 points.
        for (int q = 0; q <= 4; ++q)
            row(QStringLiteral("Assets/star%1.png").arg(q), {QSize(30, 30), 0.95, 1.05});
        // The "photo" symbol shows at its natural size, about 22x17 points.
        row(QStringLiteral("Symbols/photo.png"), {QSize(66, 51), 1.2, 1.4});

        for (bool pad : {false, true}) {
            const QString s = pad ? QStringLiteral("~ipad") : QString();
            const double k = pad ? kPad : kPhone;
            const Need panel = pad ? file(628, 262, k) : file(250, 150, k);
            for (int i = 1; i <= 6; ++i)
                row(QStringLiteral("cat_voice_%1%2.jpg").arg(i, 2, 10, QLatin1Char('0')).arg(s), panel);
            row(QStringLiteral("recording_text%1.jpg").arg(s), panel);
            row(QStringLiteral("translating_text%1.jpg").arg(s), panel);
            row(QStringLiteral("notice_text%1.png").arg(s), pad ? file(500, 365, k) : file(270, 198, k));
            const Need ok = pad ? file(200, 73, k) : file(120, 43, k);
            row(QStringLiteral("notice_ok%1.png").arg(s), ok);
            row(QStringLiteral("notice_ok_selected%1.png").arg(s), ok);
        }
    }

    void picture()
    {
        QFETCH(QString, path);
        QFETCH(QSize, minimum);
        QFETCH(double, aspectLow);
        QFETCH(double, aspectHigh);

        QVERIFY2(QFile::exists(resource(path)), qPrintable(path));
        const QImage image(resource(path));
        QVERIFY2(!image.isNull(), qPrintable(path));
        QVERIFY2(image.width() >= minimum.width() && image.height() >= minimum.height(),
                 qPrintable(QStringLiteral("%1 is %2x%3, needs %4x%5")
                                .arg(path)
                                .arg(image.width())
                                .arg(image.height())
                                .arg(minimum.width())
                                .arg(minimum.height())));
        const double aspect = double(image.width()) / image.height();
        QVERIFY2(aspect >= aspectLow && aspect <= aspectHigh,
                 qPrintable(QStringLiteral("%1 aspect %2 outside %3..%4").arg(path).arg(aspect).arg(aspectLow).arg(aspectHigh)));

        // A pressed form must look pressed: same size as its plain form, different pixels.
        if (path.contains(QLatin1String("_selected"))) {
            const QString plainPath = QString(path).remove(QStringLiteral("_selected"));
            const QImage plain(resource(plainPath));
            QVERIFY2(!plain.isNull(), qPrintable(plainPath));
            QCOMPARE(plain.size(), image.size());
            QVERIFY2(plain.convertToFormat(QImage::Format_ARGB32) != image.convertToFormat(QImage::Format_ARGB32),
                     qPrintable(path));
        }
    }

    // Pictures with see-through corners sit on the backdrop; the full-screen ones and the panels do not.
    void transparency_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("seeThrough");
        QTest::newRow("cell") << QStringLiteral("Assets/cat_call_01.png") << true;
        QTest::newRow("arrow") << QStringLiteral("Assets/left_arrow.png") << true;
        QTest::newRow("notice card") << QStringLiteral("Assets/notice_background.png") << true;
        QTest::newRow("notice text") << QStringLiteral("notice_text.png") << true;
        QTest::newRow("star") << QStringLiteral("Assets/star0.png") << true;
        QTest::newRow("backdrop") << QStringLiteral("Assets/home_screen_blank.jpg") << false;
        QTest::newRow("shake") << QStringLiteral("Assets/easter_egg.jpg") << false;
    }

    void transparency()
    {
        QFETCH(QString, path);
        QFETCH(bool, seeThrough);
        const QImage image(resource(path));
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(qAlpha(image.pixel(0, 0)) == 0, seeThrough);
    }

    void colours()
    {
        QFile f(resource(QStringLiteral("Assets/colors.json")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QVERIFY(doc.isObject());
        const QJsonObject colours = doc.object();
        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        for (const char* name : {"xpromo_header", "xpromo_blue", "xpromo_categories", "xpromo_description"}) {
            const QJsonValue v = colours.value(QLatin1String(name));
            QVERIFY2(v.isString(), name);
            QVERIFY2(hex.match(v.toString()).hasMatch(), qPrintable(v.toString()));
            QVERIFY(QColor(v.toString()).isValid());
        }
    }
};

QTEST_GUILESS_MAIN(PicturesTest)
#include "tst_pictures.moc"
