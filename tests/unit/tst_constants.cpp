/*
 * Pins down the fixed tables of cat calls, voices and clip lengths that the audio code reads. The
 * checks go from list sizes and row order to lookups of single names, then to counts and sums for
 * each voice, so that a missing, misplaced or mistyped row shows up in at least one of them. The
 * last test checks that several threads get the same table object.
 */
#include "Audio/Constants.h"

#include <QtTest>

#include <cmath>
#include <thread>

class ConstantsTest : public QObject {
    Q_OBJECT

private slots:
    void lists()
    {
        QCOMPARE(Constants::catCallItems().size(), size_t(16));
        QCOMPARE(Constants::catCallItems().front().iconName, QStringLiteral("cat_call_01"));
        QCOMPARE(Constants::catCallItems()[11].iconName, QStringLiteral("cat_call_12"));
        QCOMPARE(Constants::catVoiceItems().size(), size_t(6));
        QCOMPARE(Constants::catVoiceItems()[5].iconName, QStringLiteral("cat_voice_06"));

        const auto& rows = Constants::audioLengthItems();
        // 16 call rows come first, followed by the 165 voice rows that voiceSums counts.
        QCOMPARE(rows.size(), size_t(181));
        QCOMPARE(rows[0].fileName, QStringLiteral("cat_call_01.caf"));
        QCOMPARE(rows[15].fileName, QStringLiteral("cat_call_16.caf"));
        QCOMPARE(rows[16].fileName, QStringLiteral("cat_voice_01_a_01.caf"));
        // Set a of voice 01 fills indexes 16 to 25, ten clips, so set b starts at 26.
        QCOMPARE(rows[26].fileName, QStringLiteral("cat_voice_01_b_01.caf"));
        QCOMPARE(rows[180].fileName, QStringLiteral("cat_voice_05_c_08.caf"));
        // A set drops duplicates, so a size of 181 proves that no file name occurs twice.
        QSet<QString> names;
        for (const auto& row : rows)
            names.insert(row.fileName);
        QCOMPARE(names.size(), 181);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("length");  // NaN: no row
        // The column holds plain doubles, so NaN marks a name that must not be found. It never
        // equals itself, which is why the test asks std::isnan instead of comparing.
        const double none = std::nan("");
        QTest::newRow("b exception of voice 01") << "cat_voice_01_b_06.caf" << 0.671927;
        QTest::newRow("set a of voice 01") << "cat_voice_01_a_06.caf" << 0.695147;
        QTest::newRow("c exception of voice 04") << "cat_voice_04_c_10.caf" << 0.602268;
        QTest::newRow("c exception 07 of voice 04") << "cat_voice_04_c_07.caf" << 0.788027;
        QTest::newRow("set a of voice 04") << "cat_voice_04_a_10.caf" << 0.625488;
        QTest::newRow("longest voice clip") << "cat_voice_05_b_04.caf" << 3.388662;
        QTest::newRow("longest row") << "cat_call_15.caf" << 8.009433;
        QTest::newRow("five decimals") << "cat_call_16.caf" << 4.29424;
        // Names must match exactly: letter case and the extension both count.
        QTest::newRow("capital letters") << "CAT_VOICE_01_A_01.caf" << none;
        QTest::newRow("without extension") << "cat_voice_01_a_01" << none;
        QTest::newRow("clip 11 of voice 01") << "cat_voice_01_a_11.caf" << none;
        // Voice 06 is in the voice list but has no rows in the length table, so its clips have no
        // length.
        QTest::newRow("voice 06") << "cat_voice_06_a_01.caf" << none;
        QTest::newRow("empty") << "" << none;
    }

    void lookup()
    {
        QFETCH(QString, name);
        QFETCH(double, length);
        const auto found = Constants::length(name);
        if (std::isnan(length)) {
            QVERIFY(!found.has_value());
        } else {
            QVERIFY(found.has_value());
            QCOMPARE(*found, length);  // bit-exact: the nearest double to the decimal
        }
    }

    void voiceSums_data()
    {
        QTest::addColumn<int>("voice");
        QTest::addColumn<int>("clips");
        QTest::addColumn<double>("sum");
        QTest::newRow("voice 01") << 1 << 30 << 22.363716;
        QTest::newRow("voice 02") << 2 << 57 << 48.957825;
        QTest::newRow("voice 03") << 3 << 21 << 22.678641;
        QTest::newRow("voice 04") << 4 << 33 << 25.494057;
        QTest::newRow("voice 05") << 5 << 24 << 42.179046;
        // 0 stands for all voices together: 30 + 57 + 21 + 33 + 24 = 165 clips.
        QTest::newRow("all voices") << 0 << 165 << 161.673285;
    }

    void voiceSums()
    {
        QFETCH(int, voice);
        QFETCH(int, clips);
        QFETCH(double, sum);
        // The number is padded to two digits, so voice 2 gives cat_voice_02_. Voice 0 uses the
        // shorter prefix that the voice rows share and the call rows do not.
        const QString prefix = voice == 0 ? QStringLiteral("cat_voice_")
                                          : QStringLiteral("cat_voice_%1_").arg(voice, 2, 10, QLatin1Char('0'));
        int count = 0;
        double total = 0;
        double shortest = 1e9;
        for (const auto& row : Constants::audioLengthItems()) {
            if (row.fileName.startsWith(prefix)) {
                ++count;
                total += row.length;
                shortest = std::min(shortest, row.length);
            }
        }
        QCOMPARE(count, clips);
        // The tolerance absorbs rounding from adding up many doubles, yet it is far smaller than
        // 0.000001, so a change in the last decimal of one length still fails.
        QVERIFY2(std::abs(total - sum) < 1e-9, qPrintable(QString::number(total, 'f', 9)));
        if (voice == 0)
            QCOMPARE(shortest, 0.579048);
    }

    void builtOnceAcrossThreads()
    {
        // Sized before the threads start and not resized afterwards, so each thread can write its
        // own element without a lock.
        std::vector<const void*> seen(8);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = &Constants::audioLengthItems(); });
        // Joined before any comparison: the addresses are complete by then, and a failing QCOMPARE
        // cannot leave the test with running threads, which would end the program.
        for (auto& t : threads)
            t.join();
        for (const void* p : seen)
            QCOMPARE(p, static_cast<const void*>(&Constants::audioLengthItems()));
    }
};

// No application object is created here, so the tables have to work without one.
QTEST_APPLESS_MAIN(ConstantsTest)
#include "tst_constants.moc"
