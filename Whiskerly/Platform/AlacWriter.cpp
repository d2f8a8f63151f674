/*
 * Reaches the Apple Lossless encoder through a shared library opened at run time. create(),
 * isAvailable() and preload() all go through module(), whose cached result holds either the
 * creating function or the reason there is none.
 */
#include "AlacWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include <thread>

namespace {
struct Module {
    WhiskerlyCreateAlacWriter create = nullptr;
    QString error;
};

const Module& module()
{
    // Loaded once even when threads race: latecomers wait here for the first, which is how
    // create() gains from preload(). A failure is kept too, so loading is not tried again during
    // the run.
    static const Module loaded = [] {
        Module m;
        const QByteArray path = QFile::encodeName(AlacWriter::modulePath());
        void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);  // never closed: it serves the run
        if (handle)
            m.create = reinterpret_cast<WhiskerlyCreateAlacWriter>(dlsym(handle, "whiskerly_create_alac_writer"));
        // Covers both failures: without a handle dlsym is skipped, so dlerror still describes
        // dlopen.
        if (!m.create)
            m.error = QStringLiteral("The Apple Lossless writer could not be loaded: %1.").arg(QString::fromLocal8Bit(dlerror()));
        return m;
    }();
    return loaded;
}
} // namespace

QString AlacWriter::modulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/whiskerly/whiskerly_alac.so"));
}

std::unique_ptr<AlacWriter> AlacWriter::create(const QString& path, int sampleRate, QString* error)
{
    const Module& m = module();
    if (!m.create) {
        *error = m.error;
        return nullptr;
    }
    return std::unique_ptr<AlacWriter>(m.create(&path, sampleRate, error));
}

bool AlacWriter::isAvailable(QString* error)
{
    const Module& m = module();
    if (!m.create)
        *error = m.error;
    return m.create != nullptr;
}

void AlacWriter::preload()
{
    std::thread([] { module(); }).detach();
}
