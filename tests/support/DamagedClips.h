#pragma once

// Clips in the bundle's format (CAF, 16-bit PCM), whole or damaged the ways a file on disk can be, as
// bytes: for the clip decoder's tests and as its fuzzing seeds.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <sndfile.h>

#include <cstring>
#include <vector>

// A CAF file as libsndfile writes it; `format` is the sample encoding (SF_FORMAT_PCM_16, SF_FORMAT_FLOAT).
inline QByteArray cafClip(const std::vector<float>& samples, int rate = 44100, int channels = 1,
                          int format = SF_FORMAT_PCM_16)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("clip.caf")));
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_CAF | format;
    SNDFILE* file = sf_open(path.constData(), SFM_WRITE, &info);
    if (!file)
        return {};
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_FALSE);
    sf_writef_float(file, samples.data(), sf_count_t(samples.size()) / channels);
    sf_close(file);
    QFile written(QString::fromLocal8Bit(path));
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

// Where the chunk of that type begins (its four-letter type), or -1.
inline qsizetype cafChunk(const QByteArray& caf, const char* type)
{
    qsizetype at = 8;  // after "caff", the version and the flags
    while (at + 12 <= caf.size()) {
        if (std::memcmp(caf.constData() + at, type, 4) == 0)
            return at;
        const qint64 size = qFromBigEndian<qint64>(caf.constData() + at + 4);
        if (size < 0 || size > caf.size())
            return -1;
        at += 12 + qsizetype(size);
    }
    return -1;
}

// The same clip whose data chunk gives another size: -1 is "unknown", as a file still being written has.
inline QByteArray withDataSize(QByteArray caf, qint64 size)
{
    const qsizetype data = cafChunk(caf, "data");
    if (data >= 0)
        qToBigEndian<qint64>(size, caf.data() + data + 4);
    return caf;
}

// The same clip whose header gives another sample rate.
inline QByteArray withRate(QByteArray caf, double rate)
{
    const qsizetype desc = cafChunk(caf, "desc");
    if (desc >= 0) {
        quint64 bits = 0;
        std::memcpy(&bits, &rate, sizeof bits);
        qToBigEndian<quint64>(bits, caf.data() + desc + 12);
    }
    return caf;
}

// The same clip, cut `bytes` before its end.
inline QByteArray truncated(QByteArray caf, qsizetype bytes)
{
    caf.chop(bytes);
    return caf;
}
