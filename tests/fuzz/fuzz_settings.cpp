// The settings file reader and writer: any file reads without harm, and what it read is written
// and read back to the same typed values.
#include "FuzzCheck.h"
#include "QSettingsUserDefaults.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in(&file);
    in.open(QIODevice::ReadOnly);
    QSettings::SettingsMap read;
    if (!QSettingsUserDefaults::readJson(in, read))
        return 0;

    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    FUZZ_CHECK(QSettingsUserDefaults::writeJson(out, read));
    out.close();
    out.open(QIODevice::ReadOnly);
    QSettings::SettingsMap again;
    FUZZ_CHECK(QSettingsUserDefaults::readJson(out, again));
    FUZZ_CHECK(again.keys() == read.keys());
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        const QVariant& before = it.value();
        const QVariant& after = again.value(it.key());
        FUZZ_CHECK(after.typeId() == before.typeId());
        FUZZ_CHECK(after == before);
    }
    return 0;
}
