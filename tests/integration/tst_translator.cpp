// The cat translator and the soundboard as a user tries them, on the real audio devices of the private
// audio server: speech into the microphone, the cats at the loudspeaker.
#include "AppHarness.h"
#include "Audio/Constants.h"
#include "AudioServerTools.h"
#include "SdlAudioDevice.h"
#include "SdlAudioPlayer.h"
#include "SdlAudioRecorder.h"
#include "SdlAudioSession.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// The names of the clips that a translation scheduled, from the engine's console lines.
QStringList scheduledClips(const QStringList& lines)
{
    QStringList clips;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("cat_voice_")))
            clips.append(line);
    }
    return clips;
}

// From the first to the last sample of sound: what a listener hears of a run of clips.
double soundSeconds(const std::vector<int16_t>& samples)
{
    const auto [first, last] = soundSpan(samples, 40);
    return first < 0 ? 0.0 : double(last - first) / 44100.0;
}

} // namespace

class TranslatorTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_serverDir;
    std::vector<int16_t> m_speech;
    std::unique_ptr<SdlAudioSession> m_session;
    std::unique_ptr<SdlAudioPlayerFactory> m_players;
    std::unique_ptr<SdlAudioRecorderFactory> m_recorders;
    DirectoryBundle m_bundle{QStringLiteral(WHISKERLY_TEST_RESOURCE_DIR)};
    EngineRandomSource m_random{11};
    QStringList m_console;
    Console::Sink m_previousSink;

    AudioManager::Platform platform()
    {
        AudioManager::Platform p;
        p.bundle = &m_bundle;
        p.session = m_session.get();
        p.recorders = m_recorders.get();
        p.players = m_players.get();
        p.random = &m_random;
        p.mainQueue = &MainQueue::main();
        p.clock = &Clock::current();
        p.documentsDirectory = [this] { return m_dir.path(); };
        return p;
    }

    // An app window on the real devices, once the microphone permission has been answered.
    std::unique_ptr<AppHarness> openApp()
    {
        auto app = std::make_unique<AppHarness>(Device::Idiom::Phone, QSizeF(375, 812), platform());
        if (!QTest::qWaitFor([&] { return app->engine->canRecord(); }, 5000))
            return nullptr;
        return app;
    }

private slots:
    void initTestCase()
    {
        m_serverDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER") && QFile::exists(m_serverDir + QStringLiteral("/mic.fifo")),
                 "needs the private audio server of the test services (run through ctest)");
        QVERIFY(m_dir.isValid());
        m_previousSink = Console::setSink([this](const QString& line) { m_console.append(line); });
        QVERIFY(!SdlAudioDevice::open().isMuted());
        m_session = std::make_unique<SdlAudioSession>();
        m_players = std::make_unique<SdlAudioPlayerFactory>();
        m_recorders = std::make_unique<SdlAudioRecorderFactory>();
        m_speech = speechSamples(QStringLiteral("hello kitty, how are you today? shall we play"), m_dir.path(), 0.0);
        QVERIFY(m_speech.size() > 44100);

        // The first capture after the server started gets what the pipe held; take it now.
        QString error;
        auto warmUp = m_recorders->create(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("warmup.m4a"))),
                                          AudioManager::recordingSettings(), &error);
        QVERIFY2(warmUp, qPrintable(error));
        QVERIFY(warmUp->record());
        QTest::qWait(300);
        warmUp->stop();
    }
    void cleanupTestCase() { Console::setSink(m_previousSink); }
    void init() { m_console.clear(); }

    // Hold the record button, speak, release: the cats answer at the loudspeaker for about as long
    // as the schedule says.
    void spokenPhraseIsAnsweredByCats()
    {
        auto app = openApp();
        QVERIFY(app);
        LoudspeakerRecording loudspeaker(m_dir.filePath(QStringLiteral("translation.raw")));
        QVERIFY(loudspeaker.start());
        Microphone microphone(m_serverDir);

        const QPoint record = app->centre(QStringLiteral("recordTouch"));
        QTest::touchEvent(app->window(), app->touchScreen).press(0, record, app->window());
        QVERIFY(microphone.speak(m_speech));
        QTRY_VERIFY_WITH_TIMEOUT(microphone.isDone(), 10000);
        QCOMPARE(captureStreamsOfThisProcess(), 1);
        QTest::touchEvent(app->window(), app->touchScreen).release(0, record, app->window());
        microphone.finish();
        // The microphone is let go at the release.
        QTRY_COMPARE_WITH_TIMEOUT(captureStreamsOfThisProcess(), 0, 1000);

        QVERIFY2(AudioManager::hasSpeech(true, app->engine->totalSamples(), app->engine->loudSamples()),
                 qPrintable(QStringLiteral("%1 loud ticks of %2").arg(app->engine->loudSamples()).arg(app->engine->totalSamples())));
        QCOMPARE(app->analytics.events.last().first, QStringLiteral("translation"));
        const double recorded = app->engine->duration();
        QVERIFY2(recorded > 1.5 && recorded < 4.0, qPrintable(QString::number(recorded)));
        QVERIFY(app->engine->isTranslating());

        // The recording file: Apple Lossless, 44,100 Hz, mono, as long as the recording.
        const auto file = probe(m_dir.filePath(QStringLiteral("myRecording.m4a")));
        QVERIFY(file);
        QCOMPARE(file->codec, QStringLiteral("alac"));
        QCOMPARE(file->sampleRate, 44100);
        QCOMPARE(file->channels, 1);
        QVERIFY2(std::abs(file->seconds - recorded) < 0.3, qPrintable(QStringLiteral("%1 s of %2 s").arg(file->seconds).arg(recorded)));

        QTRY_VERIFY_WITH_TIMEOUT(!app->engine->isTranslating(), 30000);
        QTest::qWait(300);
        const std::vector<int16_t> heard = loudspeaker.stop();

        const QStringList clips = scheduledClips(m_console);
        QVERIFY(!clips.isEmpty());
        double scheduled = 0.1 * double(clips.size() - 1);  // the gaps between clips
        for (const QString& clip : clips)
            scheduled += Constants::length(clip).value();
        const double seconds = soundSeconds(heard);
        qInfo("recorded %.2f s, %lld of %lld ticks loud; %lld clips scheduled over %.3f s, %.3f s heard", recorded,
              qlonglong(app->engine->loudSamples()), qlonglong(app->engine->totalSamples()), qlonglong(clips.size()),
              scheduled, seconds);
        QVERIFY2(std::abs(seconds - scheduled) < 0.25,
                 qPrintable(QStringLiteral("%1 s heard, %2 s scheduled over %3 clips").arg(seconds).arg(scheduled).arg(clips.size())));
    }

    void silenceIsNoSpeech()
    {
        auto app = openApp();
        QVERIFY(app);
        LoudspeakerRecording loudspeaker(m_dir.filePath(QStringLiteral("silence.raw")));
        QVERIFY(loudspeaker.start());
        const QPoint record = app->centre(QStringLiteral("recordTouch"));
        QTest::touchEvent(app->window(), app->touchScreen).press(0, record, app->window());
        QTest::qWait(1500);
        QTest::touchEvent(app->window(), app->touchScreen).release(0, record, app->window());
        QVERIFY(app->engine->totalSamples() > 30);
        QCOMPARE(app->engine->loudSamples(), qint64(0));
        QVERIFY(app->home->buttons()->noSpeechDetectedAlert());
        QCOMPARE(app->analytics.events.last().first, QStringLiteral("translationFail"));
        QVERIFY(!app->engine->isTranslating());
        QTest::qWait(500);
        QCOMPARE(soundSeconds(loudspeaker.stop()), 0.0);
    }

    // Three fingers on three cells: the three calls mixed at the loudspeaker, without clipping or clicks.
    void threeCellsAtOnce()
    {
        auto app = openApp();
        QVERIFY(app);
        const QString raw = m_dir.filePath(QStringLiteral("cells.raw"));
        LoudspeakerRecording loudspeaker(raw);
        QVERIFY(loudspeaker.start());
        const QList<QPoint> cells{app->centre(QStringLiteral("cell_0_0")), app->centre(QStringLiteral("cell_1_2")),
                                  app->centre(QStringLiteral("cell_3_1"))};
        QTest::touchEvent(app->window(), app->touchScreen)
            .press(0, cells[0], app->window())
            .press(1, cells[1], app->window())
            .press(2, cells[2], app->window());
        app->settle();
        QVERIFY(app->item(QStringLiteral("cell_1_2"))->property("source").toUrl().fileName().endsWith(QStringLiteral("_selected.png")));
        QTest::qWait(1200);
        QTest::touchEvent(app->window(), app->touchScreen)
            .release(0, cells[0], app->window())
            .release(1, cells[1], app->window())
            .release(2, cells[2], app->window());
        // Cells 0, 6 and 13: the longest, cat_call_14, lasts 3.133243 s.
        QTest::qWait(2500);
        const std::vector<int16_t> heard = loudspeaker.stop();
        QVERIFY2(std::abs(soundSeconds(heard) - 3.133243) < 0.1, qPrintable(QString::number(soundSeconds(heard))));

        const auto mix = soxStat(raw);
        QVERIFY(!mix.isEmpty());
        double loudestClip = 0, clipsDelta = 0;
        for (const char* clip : {"cat_call_01", "cat_call_07", "cat_call_14"}) {
            const auto figures = soxStat(QStringLiteral(WHISKERLY_TEST_RESOURCE_DIR "/%1.caf").arg(QLatin1String(clip)));
            loudestClip = std::max(loudestClip, soxPeak(figures));
            clipsDelta += figures.value(QStringLiteral("Maximum delta"));
        }
        // At least as loud as the loudest of the three at its own level, and never at full scale.
        const double peak = soxPeak(mix);
        QVERIFY2(peak >= loudestClip * 0.98 && peak <= PeakLimiter::defaultThreshold + 1.0 / 32768,
                 qPrintable(QStringLiteral("%1 of %2").arg(peak).arg(loudestClip)));
        // No click: no jump between two samples beyond what the three clips' own jumps add up to.
        QVERIFY(clipsDelta > 0);
        QVERIFY2(mix.value(QStringLiteral("Maximum delta")) <= clipsDelta * 1.05,
                 qPrintable(QStringLiteral("%1 > %2").arg(mix.value(QStringLiteral("Maximum delta"))).arg(clipsDelta)));
    }
};

QTEST_MAIN(TranslatorTest)
#include "tst_translator.moc"
