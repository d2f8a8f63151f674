/*
 * Checks resource lookup on disk and then the sound clips it finds. WHISKERLY_TEST_RESOURCE_DIR, a
 * macro supplied by the build, names the directory that these tests open. The clip test joins both
 * halves: a file name from the Constants table goes through the bundle to a path, libsndfile
 * decodes that path, and the frame count is compared with the table's length in seconds.
 */
#include "Audio/Constants.h"
#include "Bundle.h"

#include <sndfile.h>

#include <QtTest>

#include <cmath>

class BundleTest : public QObject {
    Q_OBJECT

private slots:
    void foundBesideBin()
    {
        QCOMPARE(DirectoryBundle::resourcePathForExecutableDir(QStringLiteral("/opt/app/bin")),
                 QStringLiteral("/opt/app/share/whiskerly"));
        QCOMPARE(QDir(Bundle::main().resourcePath()).canonicalPath(),
                 QDir(QStringLiteral(WHISKERLY_TEST_RESOURCE_DIR)).canonicalPath());
    }

    void urlsAndListing()
    {
        const DirectoryBundle bundle(QStringLiteral(WHISKERLY_TEST_RESOURCE_DIR));
        const auto url = bundle.url(QStringLiteral("cat_call_01"), QStringLiteral("caf"));
        QVERIFY(url.has_value());
        QVERIFY(url->isLocalFile());
        // An empty extension means the name already carries its own, so both spellings must give
        // the same URL.
        QCOMPARE(bundle.url(QStringLiteral("cat_call_01.caf"), QString()), url);
        QVERIFY(!bundle.url(QStringLiteral("cat_call_17"), QStringLiteral("caf")).has_value());
        // A name with parent-directory steps gives no value, even when its last part is the name
        // of a clip.
        QVERIFY(!bundle.url(QStringLiteral("../whiskerly/cat_call_01"), QStringLiteral("caf")).has_value());

        QString error;
        const auto names = bundle.contentsOfResourceDirectory(&error);
        QVERIFY(names.has_value());
        QVERIFY(names->contains(QStringLiteral("cat_voice_03_b_07.caf")));

        const DirectoryBundle missing(QStringLiteral("/nonexistent/share/whiskerly"));
        QVERIFY(!missing.contentsOfResourceDirectory(&error).has_value());
        QVERIFY2(error.contains(QStringLiteral("whiskerly")), qPrintable(error));
    }

    void infoDictionary()
    {
        const auto info = DirectoryBundle::builtInInfo();
        QCOMPARE(info.value(QStringLiteral("CFBundleShortVersionString")).toString(), QStringLiteral("1.0.0"));
        QVERIFY(!info.value(QStringLiteral("CFBundleVersion")).toString().isEmpty());
    }

    // Every clip of the catalogue is a 44.1 kHz mono 16-bit CAF file with its exact frame count.
    void everyClipDecodesWithItsLength()
    {
        const DirectoryBundle bundle(QStringLiteral(WHISKERLY_TEST_RESOURCE_DIR));
        for (const auto& row : Constants::audioLengthItems()) {
            const auto url = bundle.url(row.fileName, QString());
            QVERIFY2(url.has_value(), qPrintable(row.fileName));
            // Zeroed because libsndfile expects the format field to be 0 when a file is opened for
            // reading.
            SF_INFO info{};
            SNDFILE* file = sf_open(url->toLocalFile().toLocal8Bit().constData(), SFM_READ, &info);
            QVERIFY2(file, qPrintable(row.fileName));
            std::vector<short> samples(size_t(info.frames));
            const auto read = sf_readf_short(file, samples.data(), info.frames);
            // Closed before the comparisons, because a failing QCOMPARE returns from the test at
            // once and would leave the handle open.
            sf_close(file);
            QCOMPARE(info.format, SF_FORMAT_CAF | SF_FORMAT_PCM_16);
            QCOMPARE(info.samplerate, 44100);
            QCOMPARE(info.channels, 1);
            // The table holds seconds, so the product must be rounded: 0.671927 s gives 29631.98,
            // which is 29632 frames, where truncation would give 29631.
            QCOMPARE(info.frames, sf_count_t(std::lround(row.length * 44100)));
            QCOMPARE(read, info.frames);
        }
    }
};

QTEST_GUILESS_MAIN(BundleTest)
#include "tst_bundle.moc"
