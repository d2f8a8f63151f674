// The clip decoder as a plain function: bytes or a file in, a clip or a reason out.
#include "ClipDecoder.h"
#include "DamagedClips.h"

#include <QtTest>

#include <cmath>

namespace {
// A tone of `frames` frames at a quarter of full scale, on every channel, in 16-bit steps.
std::vector<float> tone(size_t frames, int channels = 1)
{
    std::vector<float> samples;
    for (size_t i = 0; i < frames; ++i) {
        const float s = std::round(8192.0f * std::sin(float(i) * 0.05f)) / 32768.0f;
        for (int c = 0; c < channels; ++c)
            samples.push_back(c == 0 ? s : -s);
    }
    return samples;
}

std::shared_ptr<const AudioClip> decodeAsFile(const QByteArray& bytes, QString* reason)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("clip.caf")));
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(bytes);
    file.close();
    return decodeClipFile(file.fileName(), reason);
}
} // namespace

class ClipDecoderTest : public QObject {
    Q_OBJECT

private slots:
    // What decodes, as what.
    void wholeClips_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("exact");  // sample for sample as in the file
        QTest::newRow("mono, the bundle's format") << cafClip(tone(44100)) << 1 << 44100 << true;
        QTest::newRow("stereo stays stereo") << cafClip(tone(22050, 2), 44100, 2) << 2 << 22050 << true;
        QTest::newRow("48 kHz, brought to 44.1 kHz") << cafClip(tone(48000), 48000) << 1 << 44100 << false;
        QTest::newRow("four channels become two") << cafClip(tone(4410, 4), 44100, 4) << 2 << 4410 << false;
        QTest::newRow("no frames at all") << cafClip({}) << 1 << 0 << true;
    }
    void wholeClips()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, channels);
        QFETCH(int, frames);
        QFETCH(bool, exact);
        QVERIFY(!bytes.isEmpty());
        for (const bool fromFile : {false, true}) {
            QString reason;
            const auto clip = fromFile ? decodeAsFile(bytes, &reason) : decodeClip(bytes, &reason);
            QVERIFY2(clip, qPrintable(reason));
            QCOMPARE(clip->channels, channels);
            QVERIFY2(std::abs(int(clip->frames()) - frames) <= 2, qPrintable(QString::number(clip->frames())));
            if (exact) {
                const std::vector<float> expected = tone(size_t(frames), channels);
                QVERIFY(clip->samples == expected);
            }
        }
    }

    // A damaged clip is refused with a reason, without sizing anything from its header: the decoder
    // used to allocate what the header asked for (up to hundreds of gigabytes) and abort.
    void damagedClipsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = cafClip(tone(44100));
        QTest::newRow("unknown frame count") << withDataSize(whole, -1);
        QTest::newRow("huge frame count") << withDataSize(whole, qint64(1) << 40);
        QTest::newRow("frame count past the end") << withDataSize(whole, 4 + 2 * 44100 + 4000);
        QTest::newRow("truncated data") << truncated(whole, 44100);
        QTest::newRow("a rate of 1 Hz: twelve hours") << withRate(whole, 1.0);
        QTest::newRow("a rate of 100 Hz: over seven minutes") << withRate(whole, 100.0);
        QTest::newRow("a rate past any device") << withRate(whole, 2147483647.0);
        QTest::newRow("not a sound") << QByteArray("purr purr purr");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("only the header") << whole.left(cafChunk(whole, "data") + 16);
    }
    void damagedClipsAreRefused()
    {
        QFETCH(QByteArray, bytes);
        for (const bool fromFile : {false, true}) {
            QString reason;
            const auto clip = fromFile ? decodeAsFile(bytes, &reason) : decodeClip(bytes, &reason);
            if (clip)
                QFAIL(qPrintable(QStringLiteral("decoded %1 frames").arg(clip->frames())));
            QVERIFY(!reason.isEmpty());
        }
    }

    // Float files can hold what no sound is: the mixer gets silence for it, and full scale at most.
    void floatSamplesAreMadeSafe()
    {
        const std::vector<float> values{0.5f, NAN, INFINITY, -INFINITY, 3.0f, -2.0f, -0.25f};
        QString reason;
        const auto clip = decodeClip(cafClip(values, 44100, 1, SF_FORMAT_FLOAT), &reason);
        QVERIFY2(clip, qPrintable(reason));
        QCOMPARE(clip->samples, (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f, 1.0f, -1.0f, -0.25f}));
    }
};

QTEST_GUILESS_MAIN(ClipDecoderTest)
#include "tst_clipdecoder.moc"
