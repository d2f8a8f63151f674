#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The app's resource bundle: a directory of sounds and pictures plus an information dictionary.
class Bundle {
public:
    virtual ~Bundle() = default;

    virtual QString resourcePath() const = 0;
    // Names in the top level of the resource directory; fails with a readable error.
    virtual std::optional<QStringList> contentsOfResourceDirectory(QString* error) const = 0;
    // File URL of the resource `name` + "." + `ext` (`ext` may be empty), when it exists.
    virtual std::optional<QUrl> url(const QString& name, const QString& ext) const = 0;
    virtual QVariantMap infoDictionary() const = 0;

    // The bundle of the running app: share/whiskerly beside the executable's bin/.
    static Bundle& main();
    static void setMain(Bundle* bundle);  // tests and start-up only
};

class DirectoryBundle : public Bundle {
public:
    explicit DirectoryBundle(QString resourcePath, QVariantMap info = builtInInfo());

    QString resourcePath() const override { return m_path; }
    std::optional<QStringList> contentsOfResourceDirectory(QString* error) const override;
    std::optional<QUrl> url(const QString& name, const QString& ext) const override;
    QVariantMap infoDictionary() const override { return m_info; }

    static QVariantMap builtInInfo();  // CFBundleShortVersionString and CFBundleVersion of this build
    static QString resourcePathForExecutableDir(const QString& binDir);

private:
    QString m_path;
    QVariantMap m_info;
};
