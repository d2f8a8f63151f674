// The bundle's generated pictures: every name the screens look up is there, loads, and is large
// enough to stay sharp on the largest screens; its other sizes look the same, and the file picked for a
// drawn size is the smallest that covers it.
#include "Pictures.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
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

// Each picture's other sizes, from their names: "Scaled/Assets/cat_call_01.64x63.png" is
// "Assets/cat_call_01.png" at 64x63.
QMap<QString, QMap<QString, QSize>> scaledFiles()
{
    static const QRegularExpression sized(QStringLiteral("^(.+)\\.(\\d+)x(\\d+)(\\.[a-z]+)$"));
    QMap<QString, QMap<QString, QSize>> pictures;
    for (const QString& folder : {QString(), QStringLiteral("Assets/")}) {
        for (const QString& name : QDir(resource(QStringLiteral("Scaled/") + folder)).entryList(QDir::Files)) {
            const auto m = sized.match(name);
            if (m.hasMatch())
                pictures[folder + m.captured(1) + m.captured(4)][QStringLiteral("Scaled/") + folder + name] =
                    QSize(m.captured(2).toInt(), m.captured(3).toInt());
        }
    }
    return pictures;
}

QList<QSize> sizesOf(const QMap<QString, QSize>& files)
{
    QList<QSize> sizes = files.values();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) {
        return std::pair(a.width(), a.height()) < std::pair(b.width(), b.height());
    });
    return sizes;
}

// Mean difference of two pictures of one size, over every channel of every pixel, 0 to 255.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const uchar*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const uchar*>(y.constScanLine(row));
        for (int i = 0; i < x.width() * 4; ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    return sum / (double(x.width()) * x.height() * 4);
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

    // The file decoded for a drawn size: the smallest covering it, else the largest.
    void fileForDrawnSize_data()
    {
        QTest::addColumn<QSizeF>("drawn");
        QTest::addColumn<QString>("picked");
        QTest::newRow("exactly one of them") << QSizeF(64, 63) << "64x63";
        QTest::newRow("a fraction over") << QSizeF(64.2, 63) << "124x90";
        QTest::newRow("wide and low: the low one that is wide enough") << QSizeF(120, 80) << "124x90";
        QTest::newRow("tall: the smaller of the two tall enough") << QSizeF(100, 100) << "127x125";
        QTest::newRow("by its height only") << QSizeF(0, 91) << "127x125";
        QTest::newRow("by its width only") << QSizeF(125, 0) << "127x125";
        QTest::newRow("larger than all: the largest") << QSizeF(1000, 50) << "190x187";
        QTest::newRow("tiny") << QSizeF(1, 1) << "64x63";
    }
    void fileForDrawnSize()
    {
        QFETCH(QSizeF, drawn);
        QFETCH(QString, picked);
        const std::vector<PictureFile> files{
            {QSize(124, 90), QStringLiteral("124x90")},
            {QSize(190, 187), QStringLiteral("190x187")},
            {QSize(64, 63), QStringLiteral("64x63")},
            {QSize(127, 125), QStringLiteral("127x125")},
        };
        const PictureFile* file = pictureFileFor(files, drawn);
        QVERIFY(file);
        QCOMPARE(file->path, picked);
        QCOMPARE(pictureFileFor({}, drawn), nullptr);
    }

    // The bundle's own files: a size picks one of the picture's sizes; no size, or a picture with no other
    // sizes, its own file; nothing outside the bundle.
    void fileInTheBundle()
    {
        QCOMPARE(QFileInfo(Pictures::fileFor(QStringLiteral("Assets/cat_call_12.png"), QSizeF(64, 63))).fileName(),
                 QStringLiteral("cat_call_12.64x63.png"));
        QCOMPARE(QFileInfo(Pictures::fileFor(QStringLiteral("cat_voice_01~ipad.jpg"), QSizeF(0, 262))).fileName(),
                 QStringLiteral("cat_voice_01~ipad.628x262.jpg"));
        QCOMPARE(Pictures::fileFor(QStringLiteral("Assets/cat_call_12.png"), QSizeF()),
                 resource(QStringLiteral("Assets/cat_call_12.png")));
        QCOMPARE(Pictures::fileFor(QStringLiteral("Assets/star2.png"), QSizeF(10, 10)), resource(QStringLiteral("Assets/star2.png")));
        for (const char* outside : {"../bin/whiskerly", "Assets/../../x.png", "/etc/passwd", "", ".."})
            QVERIFY2(Pictures::fileFor(QLatin1String(outside), QSizeF(10, 10)).isEmpty(), outside);
    }

    // Every picture that the screens draw at a frame has its other sizes, each as many pixels as its name
    // says; the pictures that take turns in one frame have the same sizes, so that each fills it alike.
    void otherSizes()
    {
        const auto scaled = scaledFiles();
        QList<QStringList> frames{
            {QStringLiteral("Assets/home_screen_blank.jpg"), QStringLiteral("Assets/easter_egg.jpg")},
            {QStringLiteral("Assets/notice_background.png")},
            {QStringLiteral("Assets/notice_symbol.png")},
            {QStringLiteral("Assets/xpromo.png")},
        };
        auto withPressed = [](const QStringList& names) {
            QStringList both;
            for (const QString& name : names)
                both << QStringLiteral("Assets/%1.png").arg(name) << QStringLiteral("Assets/%1_selected.png").arg(name);
            return both;
        };
        frames << withPressed({QStringLiteral("left_arrow"), QStringLiteral("right_arrow")})
               << withPressed({QStringLiteral("recording"), QStringLiteral("recording_active"), QStringLiteral("recording_stop")});
        for (int i = 1; i <= 16; ++i)
            frames << withPressed({QStringLiteral("cat_call_%1").arg(i, 2, 10, QLatin1Char('0'))});
        for (const QString& s : {QString(), QStringLiteral("~ipad")}) {
            QStringList panel;
            for (int i = 1; i <= 6; ++i)
                panel << QStringLiteral("cat_voice_%1%2.jpg").arg(i, 2, 10, QLatin1Char('0')).arg(s);
            frames << (panel << QStringLiteral("recording_text%1.jpg").arg(s) << QStringLiteral("translating_text%1.jpg").arg(s))
                   << QStringList{QStringLiteral("notice_text%1.png").arg(s)}
                   << QStringList{QStringLiteral("notice_ok%1.png").arg(s), QStringLiteral("notice_ok_selected%1.png").arg(s)};
        }
        int pictures = 0;
        for (const QStringList& frame : frames) {
            for (const QString& picture : frame) {
                ++pictures;
                const QMap<QString, QSize> files = scaled.value(picture);
                QVERIFY2(files.size() >= 6, qPrintable(picture));
                QCOMPARE(sizesOf(files), sizesOf(scaled.value(frame.first())));
                for (auto it = files.begin(); it != files.end(); ++it)
                    QCOMPARE(QImageReader(resource(it.key())).size(), it.value());
            }
        }
        QCOMPARE(scaled.size(), pictures);  // and nothing else
    }

    // Each picture at its other sizes is the same drawing: against its own file scaled to that size, it
    // differs only by how finely the edges are drawn.
    void otherSizesLookTheSame_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        const auto scaled = scaledFiles();
        for (auto picture = scaled.begin(); picture != scaled.end(); ++picture) {
            // The smallest, and the largest that is smaller than the picture's own file.
            const QSize own = QImageReader(resource(picture.key())).size();
            auto smallest = picture->begin(), below = picture->begin();
            for (auto it = picture->begin(); it != picture->end(); ++it) {
                const qint64 area = qint64(it->width()) * it->height();
                if (area < qint64(smallest->width()) * smallest->height())
                    smallest = it;
                if (it->width() <= own.width() && it->height() <= own.height()
                    && area > qint64(below->width()) * below->height())
                    below = it;
            }
            for (auto it : {smallest, below})
                QTest::newRow(qPrintable(it.key())) << picture.key() << it.key() << it.value();
        }
    }
    void otherSizesLookTheSame()
    {
        QFETCH(QString, picture);
        QFETCH(QString, file);
        QFETCH(QSize, size);
        const QImage own(resource(picture));
        const QImage other(resource(file));
        QCOMPARE(other.size(), size);
        const double difference = meanDifference(own.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), other);
        QVERIFY2(difference < 6, qPrintable(QStringLiteral("%1 differs by %2").arg(file).arg(difference)));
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
