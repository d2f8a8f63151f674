/*
 * Turns picture names into image URLs for QML and, when the engine loads such a URL, decodes the
 * bundle file whose pixel size best suits the drawn size. Data passes in two steps: the singleton
 * only builds a URL, and the provider later maps its path through a table of scaled files. The
 * directory listings and the colour table are function-local statics, built on first use and kept
 * for the whole run. The provider can run off the main thread, so the scaled table must stay
 * read-only once built. Symbols and colours bypass the provider.
 */
#include "Pictures.h"

#include "Bundle.h"
#include "Device.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Serves both as the URL host and as the id the provider is registered under, so the two must
// match. Keep it lower case, because QUrl lower-cases hosts.
const QString kProvider = QStringLiteral("pictures");

qint64 area(QSize s)
{
    // Widened before multiplying, so that large sides cannot overflow int.
    return qint64(s.width()) * s.height();
}

QUrl pictureUrl(const QString& path)
{
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(kProvider);
    url.setPath(QLatin1Char('/') + path);
    return url;
}

// The bundle's other sizes of each picture, by the picture's path: "Scaled/Assets/cat_call_01.64x63.png"
// is "Assets/cat_call_01.png" at 64x63 pixels. Read once: the bundle does not change while the app runs.
const QHash<QString, std::vector<PictureFile>>& scaledFiles()
{
    static const QHash<QString, std::vector<PictureFile>> files = [] {
        QHash<QString, std::vector<PictureFile>> table;
        // The extension is part of the key: a scaled .jpg is found only for a picture asked for as
        // .jpg. Names without a size, or with an upper-case extension, are skipped.
        static const QRegularExpression sized(QStringLiteral("^(.+)\\.(\\d+)x(\\d+)(\\.[a-z]+)$"));
        const QString root = Bundle::main().resourcePath() + QStringLiteral("/Scaled/");
        for (const QString& folder : {QString(), QStringLiteral("Assets/")}) {
            for (const QString& name : QDir(root + folder).entryList(QDir::Files)) {
                const auto match = sized.match(name);
                if (match.hasMatch())
                    table[folder + match.captured(1) + match.captured(4)].push_back(
                        {QSize(match.captured(2).toInt(), match.captured(3).toInt()), root + folder + name});
            }
        }
        return table;
    }();
    return files;
}

// Decodes the picture named by the URL's path at the size its Image asks for. Runs on the image
// reader's thread for asynchronous Images.
class PictureProvider : public QQuickImageProvider {
public:
    PictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    // An Image without a sourceSize passes -1 for its sides; these are clamped to 0, which the
    // file choice treats as free. The result keeps the chosen file's own pixel size, with no
    // rescaling here.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override
    {
        // The window is zoomed out as a whole when the desktop is smaller than the device's screen.
        const QSizeF drawn = QSizeF(std::max(0, requestedSize.width()), std::max(0, requestedSize.height()))
                             * Device::displayScale();
        const QString path = Pictures::fileFor(id, drawn);
        QImage image = path.isEmpty() ? QImage() : QImageReader(path).read();
        if (size)
            *size = image.size();
        return image;
    }
};

}  // namespace

// With files of 64x63 and 128x126, a drawn size of 50x40 takes the first, 100x0 takes the second
// because 64 is too narrow, and 200x200 also takes the second as the largest. The result points
// into `files`, so it lasts only as long as that vector is unchanged.
const PictureFile* pictureFileFor(const std::vector<PictureFile>& files, QSizeF drawn)
{
    const PictureFile* smallest = nullptr;
    const PictureFile* largest = nullptr;
    for (const PictureFile& file : files) {
        if (!largest || area(file.pixels) > area(largest->pixels))
            largest = &file;
        const bool covers = file.pixels.width() >= drawn.width() && file.pixels.height() >= drawn.height();
        if (covers && (!smallest || area(file.pixels) < area(smallest->pixels)))
            smallest = &file;
    }
    return smallest ? smallest : largest;
}

QString Pictures::fileFor(const QString& picture, QSizeF drawn)
{
    // Only pictures inside the bundle: the path comes from a URL.
    const QString clean = QDir::cleanPath(picture);
    // Inner "..", as in "Assets/../x", is caught because cleaning changes the text. A leading ".."
    // survives cleaning, hence its own tests.
    if (clean != picture || clean.isEmpty() || clean == QLatin1String("..") || clean.startsWith(QLatin1String("../"))
        || QDir::isAbsolutePath(clean))
        return {};
    if (drawn.width() > 0 || drawn.height() > 0) {
        const auto found = scaledFiles().constFind(picture);
        if (found != scaledFiles().cend()) {
            if (const PictureFile* file = pictureFileFor(*found, drawn))
                return file->path;
        }
    }
    // Existence is not checked here; a missing file shows up as a null image when it is read.
    return Bundle::main().resourcePath() + QLatin1Char('/') + picture;
}

Pictures* Pictures::instance()
{
    static Pictures* pictures = new Pictures;
    return pictures;
}

Pictures* Pictures::create(QQmlEngine* engine, QJSEngine*)
{
    // Each engine needs its own provider, which it then owns, while the Pictures object is shared
    // between engines.
    if (engine && !engine->imageProvider(kProvider))
        engine->addImageProvider(kProvider, new PictureProvider);
    auto* pictures = instance();
    // Without this the engine would delete the shared instance when it is destroyed.
    QQmlEngine::setObjectOwnership(pictures, QQmlEngine::CppOwnership);
    return pictures;
}

QUrl Pictures::asset(const QString& name) const
{
    // Opaque full-screen pictures are JPEG, which decodes fast; the rest PNG.
    static const QSet<QString> files = [] {
        const QStringList names = QDir(Bundle::main().resourcePath() + QStringLiteral("/Assets")).entryList(QDir::Files);
        return QSet<QString>(names.begin(), names.end());
    }();
    const QString png = name + QStringLiteral(".png");
    const QString jpg = name + QStringLiteral(".jpg");
    // PNG wins when both exist, and also when neither does.
    return pictureUrl(QStringLiteral("Assets/") + (!files.contains(png) && files.contains(jpg) ? jpg : png));
}

QUrl Pictures::file(const QString& fileName) const
{
    if (!Bundle::main().url(fileName, QString()))
        return {};
    return pictureUrl(fileName);
}

QUrl Pictures::symbol(const QString& name) const
{
    return QUrl::fromLocalFile(Bundle::main().resourcePath() + QStringLiteral("/Symbols/") + name
                               + QStringLiteral(".png"));
}

QColor Pictures::color(const QString& name) const
{
    return colorAsset(name);
}

QColor Pictures::colorAsset(const QString& name)
{
    // Read once: the bundle does not change while the app runs.
    static const QHash<QString, QColor> colours = [] {
        QHash<QString, QColor> table;
        QFile file(Bundle::main().resourcePath() + QStringLiteral("/Assets/colors.json"));
        if (!file.open(QIODevice::ReadOnly))
            return table;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            table.insert(it.key(), QColor::fromString(it.value().toString()));
        return table;
    }();
    return colours.value(name, QColor(Qt::black));
}
