// Draws every picture of the bundle, and its colour assets, into the resource directory given as
// argument: each picture under its own name, and under Scaled/ at every size the app draws it at, named
// by its pixels ("Scaled/Assets/cat_call_01.64x63.png"), for the app to decode no more than it shows.
// With an icon theme directory and a name as well, it draws the app's icon there at every size.
#include "Draw.h"
#include "Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QThreadPool>

#include <atomic>
#include <cstdio>

namespace {

bool save(const QImage& image, const QString& path)
{
    QImageWriter writer(path);
    if (path.endsWith(QLatin1String(".jpg"))) {
        writer.setFormat("jpg");
        writer.setQuality(92);
        // JPEG holds no alpha channel, so the picture goes to an opaque format first.
        return writer.write(image.convertToFormat(QImage::Format_RGB32));
    }
    writer.setFormat("png");
    return writer.write(image);
}

bool writeColours(const QString& path)
{
    // The cross-promotion panel's colours, in the pictures' warm palette.
    const QJsonObject colours{
        {QStringLiteral("xpromo_header"), QStringLiteral("#FFF1DE")},
        {QStringLiteral("xpromo_blue"), QStringLiteral("#1F78C8")},
        {QStringLiteral("xpromo_categories"), QStringLiteral("#F9E2C4")},
        {QStringLiteral("xpromo_description"), QStringLiteral("#8A7767")},
    };
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed run
    // leaves an earlier file intact. commit also returns false after a failed write, which is why
    // write is not checked itself.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(colours).toJson(QJsonDocument::Indented));
    return file.commit();
}

// "Assets/cat_call_01.png" at 64x63 pixels: "Scaled/Assets/cat_call_01.64x63.png".
QString scaledPath(const QString& path, QSize pixels)
{
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    return QStringLiteral("Scaled/%1.%2x%3%4").arg(path.left(dot)).arg(pixels.width()).arg(pixels.height()).arg(path.mid(dot));
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s RESOURCE_DIR [ICON_THEME_DIR ICON_NAME]\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir(dir + QStringLiteral("/Scaled")).removeRecursively();  // no size left over from an earlier build
    for (const char* sub : {"Assets", "Symbols", "Scaled/Assets"})
        QDir().mkpath(dir + QLatin1Char('/') + QLatin1String(sub));

    std::vector<pics::Output> outputs;
    pics::addCatCalls(outputs);
    pics::addControls(outputs);
    pics::addScenes(outputs);
    pics::addVoices(outputs);
    pics::addNotice(outputs);

    // Independent pictures: draw them side by side, a few at a time.
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    std::atomic<int> failures{0};
    QMutex printing;
    auto write = [&](const pics::Output& output, QString relative, QSize pixels, const QString& into) {
        pool.start([&output, &into, &failures, &printing, relative, pixels] {
            const QString path = into + QLatin1Char('/') + relative;
            const pics::PixelSize size(pixels);
            if (!save(output.draw(), path)) {
                QMutexLocker lock(&printing);
                std::fprintf(stderr, "gen_pictures: cannot write %s\n", qPrintable(path));
                ++failures;
            }
        });
    };
    for (const auto& output : outputs) {
        write(output, output.path, QSize(), dir);
        if (output.placement) {
            for (const QSize pixels : pics::drawnSizes(*output.placement))
                write(output, scaledPath(output.path, pixels), pixels, dir);
        }
    }
    std::vector<pics::Output> icons;
    const QString iconDir = argc == 4 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (argc == 4) {
        pics::addAppIcon(icons, QString::fromLocal8Bit(argv[3]));
        for (const auto& icon : icons) {
            QDir().mkpath(QFileInfo(iconDir + QLatin1Char('/') + icon.path).absolutePath());
            write(icon, icon.path, QSize(), iconDir);
        }
    }
    pool.waitForDone();

    if (!writeColours(dir + QStringLiteral("/Assets/colors.json"))) {
        std::fprintf(stderr, "gen_pictures: cannot write colors.json\n");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
