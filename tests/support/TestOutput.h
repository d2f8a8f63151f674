#pragma once

#include <QDir>
#include <QImage>
#include <QString>

// Saves a picture as NAME.png in the test output folder, creating the folder: every test can run
// alone on a clean build.
inline bool saveTestImage(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(WHISKERLY_TEST_OUTPUT_DIR);
    if (!QDir().mkpath(folder))
        return false;
    return !image.isNull() && image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
