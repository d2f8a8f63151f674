/*
 * Finds the app's resources in one directory and holds its information dictionary. Bundle::main()
 * hands out the installed bundle or, when there is none, builds a DirectoryBundle for the folder
 * beside the executable's own; url() and contentsOfResourceDirectory() then look at the disk on
 * each call.
 */
#include "Bundle.h"

#include "BuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
Bundle* g_main = nullptr;
}

Bundle& Bundle::main()
{
    if (!g_main) {
        // Built on first use, so the QCoreApplication must exist by then for its directory path.
        static DirectoryBundle appBundle(
            DirectoryBundle::resourcePathForExecutableDir(QCoreApplication::applicationDirPath()));
        g_main = &appBundle;
    }
    return *g_main;
}

void Bundle::setMain(Bundle* bundle)
{
    g_main = bundle;
}

DirectoryBundle::DirectoryBundle(QString resourcePath, QVariantMap info)
    : m_path(QDir::cleanPath(std::move(resourcePath))), m_info(std::move(info))
{
}

QVariantMap DirectoryBundle::builtInInfo()
{
    return {
        {QStringLiteral("CFBundleShortVersionString"), QString::fromLatin1(BuildInfo::shortVersion)},
        {QStringLiteral("CFBundleVersion"), QString::fromLatin1(BuildInfo::buildNumber)},
    };
}

QString DirectoryBundle::resourcePathForExecutableDir(const QString& binDir)
{
    // For example, /opt/app/bin gives /opt/app/share/whiskerly.
    return QDir::cleanPath(binDir + QStringLiteral("/../share/whiskerly"));
}

std::optional<QStringList> DirectoryBundle::contentsOfResourceDirectory(QString* error) const
{
    QDir dir(m_path);
    if (!dir.exists()) {
        if (error)
            *error = QStringLiteral("The folder “%1” doesn’t exist.").arg(dir.dirName());
        return std::nullopt;
    }
    return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
}

std::optional<QUrl> DirectoryBundle::url(const QString& name, const QString& ext) const
{
    const QString fileName = ext.isEmpty() ? name : name + QLatin1Char('.') + ext;
    // An empty name or one with a slash gives nothing, so lookups don't reach into subfolders.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return std::nullopt;
    const QFileInfo info(m_path + QLatin1Char('/') + fileName);
    if (!info.exists())
        return std::nullopt;
    return QUrl::fromLocalFile(info.absoluteFilePath());
}
