/*
 * Runs AudioManager against a FakeAudioPlatform whose recorders, players, session, bundle, random
 * draws and clock are all under the test's control. Time is virtual: advance runs the metering
 * ticks and scheduled clips that fall due, so minutes pass at once and start times can be checked
 * to the nanosecond. Whatever the engine consumes while it is being built, such as the permission
 * answer and the random script, must be set before makeEngine. ConsoleCapture collects the printed
 * lines, which serve as evidence of what the engine chose or refused.
 */
#include "Audio/Constants.h"
#include "AudioManager.h"
#include "FakeAudio.h"
#include "Fakes.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {
// A recording of `seconds` whose ticks read the given peaks in turn.
void record(FakeAudioPlatform& fx, AudioManager& engine, std::deque<float> peaks, double seconds)
{
    // The prepared recorder must be in place before startRecording asks for one. The recording is
    // left running, so the caller decides when to stop it; with `seconds` at 0 no tick has run
    // yet.
    auto recorder = std::make_shared<FakeRecorder>();
    recorder->peaks = std::move(peaks);
    fx.recorders.next = recorder;
    engine.startRecording();
    fx.time.advance(seconds);
}

// Gives the first match. Without one the null string compares equal to the empty line that a data
// row uses for "nothing plays".
QString lineStartingWith(const QStringList& lines, const QString& prefix)
{
    for (const auto& line : lines) {
        if (line.startsWith(prefix))
            return line;
    }
    return {};
}
} // namespace

// Tests that need an engine build a new one for each data row, so counters, caches and schedules
// do not leak from one row to the next.
class AudioManagerTest : public QObject {
    Q_OBJECT

private slots:
    void speechTest_data()
    {
        QTest::addColumn<bool>("canRecord");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("loud");
        QTest::addColumn<bool>("speech");
        // The loud share must be strictly above 0.4: 2 / 5 is just 0.4 and fails, 3 / 5 = 0.6
        // passes.
        QTest::newRow("2 of 5 is exactly 0.4") << true << qint64(5) << qint64(2) << false;
        QTest::newRow("3 of 5") << true << qint64(5) << qint64(3) << true;
        // With no ticks there is no share to compute, and permission to record means the silence
        // is taken at its word.
        QTest::newRow("no tick") << true << qint64(0) << qint64(0) << false;
        QTest::newRow("all loud") << true << qint64(80) << qint64(80) << true;
        QTest::newRow("4 of 10") << true << qint64(10) << qint64(4) << false;
        // Without permission nothing can be measured, so the answer is yes and the translation
        // still plays.
        QTest::newRow("no permission, no tick") << false << qint64(0) << qint64(0) << true;
    }
    void speechTest()
    {
        QFETCH(bool, canRecord);
        QFETCH(qint64, total);
        QFETCH(qint64, loud);
        QFETCH(bool, speech);
        QCOMPARE(AudioManager::hasSpeech(canRecord, total, loud), speech);
    }

    // Ticks at a held level: which of the first ten count as loud.
    void meteringThresholds_data()
    {
        QTest::addColumn<float>("peak");
        QTest::addColumn<qint64>("loudOfTen");
        // A held level is not judged by itself but after smoothing, so it may need some ticks to
        // get over the threshold. At -29 dB ticks 5 to 10 are loud, which makes 6; at -27 dB ticks
        // 2 to 10, which makes 9.
        QTest::newRow("-29 dB is loud from the fifth tick") << -29.0f << qint64(6);
        QTest::newRow("-31 dB never") << -31.0f << qint64(0);
        QTest::newRow("-26 dB from the first") << -26.0f << qint64(10);
        QTest::newRow("-27 dB from the second") << -27.0f << qint64(9);
        QTest::newRow("silence") << -160.0f << qint64(0);
        QTest::newRow("full scale") << 0.0f << qint64(10);
    }
    void meteringThresholds()
    {
        QFETCH(float, peak);
        QFETCH(qint64, loudOfTen);
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        // Starts the recording without letting time pass, so the timer is valid but the ten ticks
        // are still to come.
        record(fx, *engine, {peak}, 0.0);
        QCOMPARE(engine->analysisTimer()->isValid(), true);
        // The metering interval is 0.025 s, so this runs ten ticks; the single scripted peak
        // serves all of them.
        fx.time.advance(0.025 * 10);
        QCOMPARE(engine->totalSamples(), qint64(10));
        QCOMPARE(engine->loudSamples(), loudOfTen);
        // The meter has to be refreshed once per tick, or the recorder would go on reporting an
        // old peak.
        QCOMPARE(fx.recorders.last->meterUpdates, 10);
    }

    void firstTickDecidesAtMinus26Point5()
    {
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        // One interval runs one tick, so the quiet second peak is not reached and the first peak
        // alone decides.
        record(fx, *engine, {-26.0f, -160.0f}, 0.025);
        QCOMPARE(engine->loudSamples(), qint64(1));
        // Starts again while the first recording is still running. The total is 1 rather than 2
        // afterwards, so the earlier tick is not carried over.
        record(fx, *engine, {-27.0f, -160.0f}, 0.025);
        QCOMPARE(engine->loudSamples(), qint64(0));
        QCOMPARE(engine->totalSamples(), qint64(1));  // the counters restart with every recording
    }

    void startWritesTheRecordingWithItsSettings()
    {
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        // The spy must be attached before the start to see the change; one start gives one signal.
        QSignalSpy recordingChanged(engine.get(), &AudioManager::isRecordingChanged);
        engine->startRecording();
        QCOMPARE(fx.recorders.urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/documents/myRecording.m4a"))});
        QCOMPARE(fx.recorders.lastSettings.value(AudioRecorderSettings::formatID).toInt(), 0x616C6163);
        QCOMPARE(fx.recorders.lastSettings.value(AudioRecorderSettings::sampleRate).toInt(), 44100);
        QCOMPARE(fx.recorders.lastSettings.value(AudioRecorderSettings::numberOfChannels).toInt(), 1);
        QCOMPARE(fx.recorders.lastSettings.value(AudioRecorderSettings::encoderAudioQuality).toInt(), 127);
        // Metering must be switched on at the recorder, since the loudness ticks depend on its
        // peaks.
        QVERIFY(fx.recorders.last->metering);
        QVERIFY(engine->isRecording());
        QCOMPARE(recordingChanged.count(), 1);
        // No virtual time has passed since the start, so the recording ends without a single tick.
        engine->stopRecording(0);
        QVERIFY(!engine->isRecording());
        QCOMPARE(fx.recorders.last->stopCalls, 1);
        QVERIFY(!engine->analysisTimer()->isValid());
        // A timer still alive would tick 40 times in this second, at 0.025 s each.
        fx.time.advance(1.0);
        QCOMPARE(engine->totalSamples(), qint64(0));  // the stopped timer ticks no more
    }

    // The speech test and the target length handed to the picker.
    void stopAndTranslationLength_data()
    {
        QTest::addColumn<bool>("grant");
        QTest::addColumn<bool>("startFirst");
        // One a tick, five ticks a recording; the filter holds a loud level, so quiet ticks come first.
        QTest::addColumn<QList<float>>("peaks");
        QTest::addColumn<QString>("line");        // the picker's first line, or empty when nothing plays
        const float loud = -10.0f, quiet = -160.0f;
        // The picker's target is the recorded time multiplied by the loud share: 2.0 s * 3 / 5 =
        // 1.2. The share is held in single precision, and widening 0.6 to double brings out the
        // extra digits in the line.
        QTest::newRow("3 of 5 loud over 2.0 s")
            << true << true << QList<float>{quiet, quiet, loud, loud, loud}
            << "## playTranslation(length: 1.2000000476837158, voice: 0) has 30 files";
        QTest::newRow("2 of 5 loud: no speech") << true << true << QList<float>{quiet, quiet, quiet, loud, loud}
                                                << QString();
        // Without permission the share does not apply and the full 2.0 s are used, even though the
        // peak is quiet.
        QTest::newRow("no permission translates the whole time")
            << false << true << QList<float>{quiet} << "## playTranslation(length: 2.0, voice: 0) has 30 files";
        // With no recording to measure, the length is the engine's initial duration of 1.0.
        QTest::newRow("no permission, stop before any start")
            << false << false << QList<float>{quiet} << "## playTranslation(length: 1.0, voice: 0) has 30 files";
        QTest::newRow("permission, stop before any start: no samples") << true << false << QList<float>{loud}
                                                                       << QString();
    }
    void stopAndTranslationLength()
    {
        QFETCH(bool, grant);
        QFETCH(bool, startFirst);
        QFETCH(QList<float>, peaks);
        QFETCH(QString, line);
        FakeAudioPlatform fx;
        // The engine asks for permission while it is being set up, so the answer must be chosen
        // first.
        fx.session.grant = grant;
        auto engine = fx.makeEngine();
        if (startFirst) {
            // Five ticks at 0.025 s apart, stopped at 2.0 s, after the metering of those ticks.
            std::deque<float> script(peaks.begin(), peaks.end());
            // Ends the script on a quiet reading, so a tick beyond the five would not add to the
            // loud count.
            script.push_back(-160.0f);
            record(fx, *engine, script, 0.125);
            // Stops the metering but not the clock. Otherwise the recording would collect 2.0 /
            // 0.025 = 80 ticks, and the shares in the table, counted in fifths, would no longer
            // hold.
            engine->analysisTimer()->invalidate();
            fx.time.advance(2.0 - 0.125);
        }
        // Capturing starts here so that only the lines printed by the stop are searched.
        ConsoleCapture console;
        engine->stopRecording(0);
        const QString first = lineStartingWith(console.lines, QStringLiteral("## playTranslation"));
        QCOMPARE(first, line);
        // A stop either prints the picker's line and sets the flag, or does neither.
        QCOMPARE(engine->isTranslating(), !line.isEmpty());
        // A recording judged to have no speech leaves the duration alone, although 2.0 s have
        // passed.
        if (line.isEmpty())
            QCOMPARE(engine->duration(), 1.0);  // unchanged
        else if (startFirst)
            QCOMPARE(engine->duration(), 2.0);
    }

    void recorderThatCannotBeCreated()
    {
        FakeAudioPlatform fx;
        // Permission is refused on purpose: that normally makes a stop translate without any
        // speech, so this shows that a failed start takes precedence.
        fx.session.grant = false;
        auto engine = fx.makeEngine();
        // Makes the creation of the recorder fail with this text, which the engine is expected to
        // print after its own prefix.
        fx.recorders.failure = QStringLiteral("The folder “Documents” doesn’t exist.");
        ConsoleCapture console;
        engine->startRecording();
        QCOMPARE(console.lines,
                 QStringList{"  >>  AudioManager.startRecording() EXCEPTION: The folder “Documents” doesn’t exist."});
        QVERIFY(!engine->isRecording());
        // A failed start leaves nothing half built behind: no recorder, no timer and no start time
        // that a later stop could measure from.
        QVERIFY(!engine->recorder());
        QVERIFY(!engine->analysisTimer());
        QVERIFY(!engine->startTime());
        engine->stopRecording(1);  // a press that recorded nothing translates nothing, permission or not
        // The count is still the one line from the start, so the stop printed nothing.
        QCOMPARE(console.lines.size(), 1);
        QVERIFY(!engine->isTranslating());
        QVERIFY(!engine->latestRecordingHasSpeech());
    }

    // Faults of the engine, each built to fail safe: what the console says and what plays.
    void faults_data()
    {
        // The fault column is the key that faults() branches on, so its strings must match the
        // ones compared there; the row names serve the test output.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("grant");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("played");
        const QString exception = QStringLiteral("  >>  AudioManager.startRecording() EXCEPTION: The disk is full.");
        // Ten minutes after a loud recording of 2 s, a press whose recorder cannot be made: nothing plays
        // (the stop used to translate 600 s from the old start with the old counters).
        QTest::newRow("failed start after an earlier recording")
            << "failed start" << true << QStringList{exception} << QStringList{};
        QTest::newRow("failed start after an earlier recording, without permission")
            << "failed start" << false << QStringList{exception} << QStringList{};
        // Cell 2 of a bundle without cat_call_03 plays nothing; cell 3 still plays call 4.
        QTest::newRow("missing file keeps its slot") << "missing file" << true << QStringList{}
                                                     << QStringList{"cat_call_04.caf", "cat_voice_03_a_03.caf"};
        // A clip that opens but cannot be prepared is no player: a line at each play, nothing cached.
        const QString unpreparable =
            QStringLiteral("The file “cat_call_09.caf” couldn’t be opened because it isn’t in the correct format.");
        // The message is expected twice because the clip is played twice and the failure is not
        // remembered.
        QTest::newRow("unpreparable player") << "unpreparable" << true << QStringList{unpreparable, unpreparable}
                                             << QStringList{};
        // The session keeps its route observer for ever; the engine may be gone when a route changes.
        QTest::newRow("route change after the engine is gone") << "engine gone" << true << QStringList{}
                                                               << QStringList{};
    }
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(bool, grant);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, played);
        FakeAudioPlatform fx;
        fx.session.grant = grant;
        // Building the preview library takes these seven draws: the first five choose a take for
        // voices 1 to 5, the sixth a voice and the seventh its take. Here the second sample is
        // cat_voice_02_a_02, the file removed below, and the sixth is cat_voice_03_a_03.
        fx.random.script = {1, 2, 3, 4, 1, 3, 3};
        if (fault == QLatin1String("missing file")) {
            fx.bundle.removeFile(QStringLiteral("cat_call_03.caf"));
            fx.bundle.removeFile(QStringLiteral("cat_voice_02_a_02.caf"));
        }
        if (fault == QLatin1String("unpreparable"))
            fx.players.unpreparable.insert(QStringLiteral("cat_call_09.caf"));
        auto engine = fx.makeEngine();
        if (fault == QLatin1String("failed start")) {
            // Leaves 2.0 s of loud ticks behind, enough to count as speech if the failed start did
            // not clear them.
            record(fx, *engine, {-5.0f}, 2.0);
            engine->stopRecording(0);
            QVERIFY(engine->isTranslating());
            // Lets the first translation finish, and moves the clock far from the old start time.
            fx.time.advance(600.0);
        }
        // Plays made so far belong to the preparation; they are subtracted at the end.
        const int playsBefore = fx.players.totalPlays();
        const QStringList playedBefore = fx.players.playedNames();
        ConsoleCapture console;

        if (fault == QLatin1String("failed start")) {
            fx.recorders.failure = QStringLiteral("The disk is full.");
            engine->startRecording();
            fx.time.advance(1.0);
            engine->stopRecording(0);
            QVERIFY(!engine->latestRecordingHasSpeech());
            // The counters are cleared even though no recorder could be made; the old ones would
            // have passed the speech test.
            QCOMPARE(engine->totalSamples(), qint64(0));
            QCOMPARE(engine->duration(), 2.0);  // that of the last recording that translated
        } else if (fault == QLatin1String("missing file")) {
            // The sizes do not shrink when files are missing. An empty URL holds the place, so the
            // cells after it keep their index.
            QCOMPARE(engine->soundboardLibrary().size(), 16);
            QCOMPARE(engine->previewLibrary().size(), 6);
            QVERIFY(engine->soundboardLibrary()[2].isEmpty());
            QVERIFY(engine->previewLibrary()[1].isEmpty());
            // Playing the empty URL of cell 2 must neither sound nor print, while cell 3 plays as
            // usual.
            for (const int cell : {2, 3})
                engine->playSound(engine->soundboardLibrary()[cell]);
            for (const int voice : {1, 2})
                engine->playSound(engine->previewLibrary()[voice]);
        } else if (fault == QLatin1String("unpreparable")) {
            // Index 8 is the ninth call, cat_call_09, the clip marked as unpreparable.
            const QUrl url = engine->soundboardLibrary()[8];
            QVERIFY(!engine->audioPlayers().contains(url));  // the preloading skipped it silently
            engine->playSound(url);
            engine->playSound(url);
            QVERIFY(!engine->audioPlayers().contains(url));
        } else if (fault == QLatin1String("engine gone")) {
            // Proves that an observer is registered; without one the rest of this branch would
            // pass for no reason.
            QCOMPARE(fx.session.observers.size(), size_t(1));
            engine.reset();
            // The built-in receiver is the output that makes a living engine switch to the
            // speaker, so zero overrides shows that the observer did nothing.
            fx.session.route.outputs = {{AudioSession::portBuiltInReceiver, QStringLiteral("Earpiece")}};
            fx.session.postRouteChange({});
            QCOMPARE(fx.session.overrides, 0);
        }
        // Gives anything that was wrongly scheduled time to play before the checks.
        fx.time.advance(30.0);
        QCOMPARE(console.lines, lines);
        if (engine)
            QVERIFY(!engine->isTranslating());
        // Takes away one occurrence per earlier play, so a clip that sounds again after the fault
        // still shows up in the list.
        QStringList newlyPlayed = fx.players.playedNames();
        for (const QString& name : playedBefore)
            newlyPlayed.removeOne(name);
        QCOMPARE(newlyPlayed, played);
        QCOMPARE(fx.players.totalPlays() - playsBefore, int(played.size()));
    }

    void recorderThatDoesNotStartStillMeters()
    {
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        auto recorder = std::make_shared<FakeRecorder>();
        // The recorder exists but refuses to record. Unlike a failed creation, this prints a line
        // and then carries on as a running recording.
        recorder->recordSucceeds = false;
        recorder->peaks = {-5.0f};
        fx.recorders.next = recorder;
        ConsoleCapture console;
        engine->startRecording();
        QCOMPARE(console.lines, QStringList{"  >>  AVAudioRecorder.record FAILURE"});
        QVERIFY(engine->isRecording());
        // 0.1 s holds four ticks of 0.025 s, and the peak of -5 dB is loud from the first.
        fx.time.advance(0.1);
        QCOMPARE(engine->totalSamples(), qint64(4));
        QCOMPARE(engine->loudSamples(), qint64(4));
    }

    // The picker: which clips a target buys.
    void pickerWholeVoiceWhenTheTargetExceedsItsSum()
    {
        // The picker draws clips until their lengths reach the target. This target is longer than
        // the whole voice, so all 21 clips get chosen and the total falls short. The range check
        // at the end skips the seven draws that built the preview library.
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        ConsoleCapture console;
        engine->playTranslation(30.0, 2);
        QCOMPARE(console.lines.first(), QStringLiteral("## playTranslation(length: 30.0, voice: 2) has 21 files"));
        QStringList scheduled;
        for (const auto& line : console.lines) {
            // A chosen clip's name stands at the start of its own line, while the "added" lines
            // are indented and so do not match.
            if (line.startsWith(QStringLiteral("cat_voice_")))
                scheduled.append(line);
        }
        QCOMPARE(scheduled.size(), 21);
        // A set of the same size as the list means that no clip was scheduled twice.
        QCOMPARE(QSet<QString>(scheduled.begin(), scheduled.end()).size(), 21);
        // Searching a string list by regular expression matches whole entries, hence the trailing
        // ".*". The last such line carries the final total.
        const QString lastAdded = console.lines[console.lines.lastIndexOf(QRegularExpression(QStringLiteral("  ## added .*")))];
        QVERIFY2(lastAdded.contains(QRegularExpression(QStringLiteral("^  ## added \\(cat_voice_03_[abc]_0[1-7]\\.caf, "
                                                                      "[0-9.]+\\), need 30\\.0, got 22\\.6786"))),
                 qPrintable(lastAdded));
        // The clips are added in random order, so rounding can change the last digits of the sum.
        // The last word of the line is therefore compared with a tolerance.
        QVERIFY(std::abs(lastAdded.section(QLatin1Char(' '), -1).toDouble() - 22.678641) < 1e-9);
        // One work item per clip and one that finishes the translation: 21 + 1.
        QCOMPARE(engine->workItemQueue().size(), size_t(22));
        // Every draw is uniform over all candidates, chosen ones included.
        for (const auto& range : fx.random.ranges.mid(7))
            QCOMPARE(range, (QPair<int64_t, int64_t>(0, 20)));
    }

    void pickerStopsOnceTheTargetIsReached()
    {
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        engine->playTranslation(1.0, 4);  // every clip of voice 05 is at least 1.205986 s
        // The first clip already exceeds 1.0 s, so the queue holds that clip and the finishing
        // item.
        QCOMPARE(engine->workItemQueue().size(), size_t(2));
        QVERIFY(engine->isTranslating());
    }

    void pickerEdgeTargets_data()
    {
        QTest::addColumn<double>("target");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -1.0;
        // Comparisons with NaN are false, so it must end the picking just as a target already
        // reached does.
        QTest::newRow("NaN") << std::nan("");
    }
    void pickerEdgeTargets()
    {
        QFETCH(double, target);
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        ConsoleCapture console;
        engine->playTranslation(target, 0);
        // The picker's heading is printed, but no clip is added.
        QCOMPARE(console.lines.size(), 1);
        QVERIFY(engine->isTranslating());
        QCOMPARE(engine->workItemQueue().size(), size_t(1));  // only the finishing item
        // With no clips the finishing item is due after the 0.1 s lead alone; the two steps stop
        // at 0.0999 s and 0.1001 s, on either side of it.
        fx.time.advance(0.0999);
        QVERIFY(engine->isTranslating());
        fx.time.advance(0.0002);
        QVERIFY(!engine->isTranslating());
        // The finishing item clears the queue as well as the flag.
        QCOMPARE(engine->workItemQueue().size(), size_t(0));
    }

    void pickerFailures()
    {
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        {
            // A block of its own gives each failure a separate capture.
            ConsoleCapture console;
            // The voice index counts from zero, so 6 asks for the files of voice 07. Unlike a
            // target of zero, an empty list of candidates does not set the flag.
            engine->playTranslation(5.0, 6);  // no voice 07: no candidates
            QCOMPARE(console.lines, QStringList{"## playTranslation(length: 5.0, voice: 6) has 0 files"});
            QVERIFY(!engine->isTranslating());
        }
        {
            // When the folder cannot be listed, the error takes the place of the heading.
            fx.bundle.listingFails = true;
            ConsoleCapture console;
            engine->playTranslation(5.0, 0);
            QCOMPARE(console.lines, QStringList{"The folder “whiskerly” doesn’t exist."});
            QVERIFY(!engine->isTranslating());
            fx.bundle.listingFails = false;
        }
    }

    void candidateWithoutRowIsNeverChosen()
    {
        FakeAudioPlatform fx;
        // The name is listed in the bundle but has no known length. It counts among the 22 files
        // of the heading, yet is not picked.
        fx.bundle.listing.append(QStringLiteral("cat_voice_03_d_01.caf"));
        auto engine = fx.makeEngine();
        ConsoleCapture console;
        // The target is out of reach, so the picker must stop once the usable clips are used up.
        // Waiting for the unusable one would never end.
        engine->playTranslation(100.0, 2);
        QCOMPARE(console.lines.first(), QStringLiteral("## playTranslation(length: 100.0, voice: 2) has 22 files"));
        QVERIFY(!console.lines.contains(QStringLiteral("cat_voice_03_d_01.caf")));
        // The 21 clips with a length plus the finishing item.
        QCOMPARE(engine->workItemQueue().size(), size_t(22));
    }

    void clipWithoutUrlIsNamedButNotScheduled()
    {
        FakeAudioPlatform fx;
        // The file is listed and has a length, so the picker chooses and prints it, but without a
        // URL there is nothing to schedule.
        fx.bundle.withoutUrl.insert(QStringLiteral("cat_voice_03_a_01.caf"));
        auto engine = fx.makeEngine();
        ConsoleCapture console;
        engine->playTranslation(100.0, 2);
        QVERIFY(console.lines.contains(QStringLiteral("cat_voice_03_a_01.caf")));
        // 20 playable clips plus the finishing item.
        QCOMPARE(engine->workItemQueue().size(), size_t(21));
        // Longer than all the clips and their pauses together, so the whole schedule plays out.
        fx.time.advance(100.0);
        QCOMPARE(fx.players.totalPlays(), 20);
        QVERIFY(!fx.players.playedNames().contains(QStringLiteral("cat_voice_03_a_01.caf")));
    }

    // The schedule: clip k starts 0.1 s after the nominal end of clip k - 1.
    void scheduleTimes()
    {
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        QSignalSpy translating(engine.get(), &AudioManager::isTranslatingChanged);
        const double t0 = fx.time.now();
        const QString a = QStringLiteral("cat_voice_01_a_02.caf");  // 0.764807 s
        const QString b = QStringLiteral("cat_voice_01_a_01.caf");  // 1.020227 s
        // Bypasses the picker with a fixed order and fixed lengths, so the start times can be
        // worked out beforehand.
        engine->playSequence({{a, 0.764807}, {b, 1.020227}});
        QCOMPARE(translating.count(), 1);
        QStringList order;
        QList<double> times;
        // Polls the players on a 0.01 s grid for at most 3 s of virtual time. The tiny first step
        // gets past an item due right on a grid point before looking.
        for (int step = 0; step < 300 && engine->isTranslating(); ++step) {
            fx.time.advance(0.0000005);
            const auto names = fx.players.playedNames();
            if (names.size() > order.size()) {
                order = names;
                times.append(fx.time.now() - t0);
            }
            fx.time.advance(0.01 - 0.0000005);
            // The loop ends when the flag drops, so the finishing time is recorded once, as the
            // third entry.
            if (!engine->isTranslating())
                times.append(fx.time.now() - t0);
        }
        QCOMPARE(order, (QStringList{a, b}));
        QCOMPARE(times.size(), 3);
        // The tolerance is a little more than one polling step. Expected are 0.1, then 0.1 +
        // 0.764807 + 0.1 = 0.964807, and for the end 0.964807 + 1.020227 + 0.1 = 2.085034.
        QVERIFY(std::abs(times[0] - 0.1) < 0.011);
        QVERIFY(std::abs(times[1] - 0.964807) < 0.011);
        QVERIFY(std::abs(times[2] - 2.085034) < 0.011);
    }

    void scheduleExactTimesInVirtualTime()
    {
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        engine->playSequence({{QStringLiteral("cat_voice_01_a_02.caf"), 0.764807},
                              {QStringLiteral("cat_voice_01_a_01.caf"), 1.020227}});
        // Brackets each due time between 1 ns before and 1 ns after, so a shift too small for the
        // polling test still shows.
        fx.time.advance(0.1 - 1e-9);
        QCOMPARE(fx.players.totalPlays(), 0);
        fx.time.advance(2e-9);
        QCOMPARE(fx.players.totalPlays(), 1);
        // The first clip's length plus the pause, 0.764807 + 0.1, less the 2 ns that bring the
        // clock to just before the second start.
        fx.time.advance(0.864807 - 2e-9);
        QCOMPARE(fx.players.totalPlays(), 1);
        fx.time.advance(2e-9);
        QCOMPARE(fx.players.totalPlays(), 2);
        // Likewise 1.020227 + 0.1, for the finishing item after the second clip.
        fx.time.advance(1.120227 - 2e-9);
        QVERIFY(engine->isTranslating());
        fx.time.advance(2e-9);
        QVERIFY(!engine->isTranslating());
    }

    void cancellingAfterTheFirstClip()
    {
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        engine->playTranslation(10.0, 2);
        // Copies the queue, so the loop and the last check do not depend on what the engine does
        // with its own.
        const auto items = engine->workItemQueue();
        // The first clip starts at 0.1 s and is not interrupted by what follows; cancelling
        // affects the items still waiting.
        fx.time.advance(0.15);
        QCOMPARE(fx.players.totalPlays(), 1);
        for (const auto& item : items)
            item->cancel();
        // The finishing item was cancelled with the rest, so nobody else would clear the flag.
        engine->setIsTranslating(false);
        fx.time.advance(30.0);
        QCOMPARE(fx.players.totalPlays(), 1);
        QVERIFY(!engine->isTranslating());
        QCOMPARE(engine->workItemQueue().size(), items.size());  // kept until the next schedule
    }

    void secondScheduleDoesNotCancelTheFirst()
    {
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        engine->playSequence({{QStringLiteral("cat_voice_01_a_02.caf"), 0.764807}});
        engine->playSequence({{QStringLiteral("cat_voice_01_a_01.caf"), 1.020227}});
        // Both schedules count from the same moment, so both clips start at 0.1 s and sound
        // together.
        fx.time.advance(0.2);
        QCOMPARE(fx.players.totalPlays(), 2);
        // The clock is now at 1.0 s. The first schedule finishes at 0.1 + 0.764807 + 0.1 =
        // 0.964807, the second not before 1.220227, so the flag drops while the second is still
        // pending.
        fx.time.advance(0.8);  // the first schedule's finishing item clears the flag
        QVERIFY(!engine->isTranslating());
    }

    // Libraries and player cache.
    void libraries()
    {
        FakeAudioPlatform fx;
        // The fifth draw gives voice 5 take 4; the sixth and seventh pick voice 5 and take 4
        // again, so the last two samples are the same file.
        fx.random.script = {1, 2, 3, 4, 4, 5, 4};
        auto engine = fx.makeEngine();
        QCOMPARE(engine->soundboardLibrary().size(), 16);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(engine->soundboardLibrary()[i].fileName(), QStringLiteral("cat_call_%1.caf").arg(i + 1, 2, 10, QLatin1Char('0')));
        QStringList preview;
        for (const auto& url : engine->previewLibrary())
            preview.append(url.fileName());
        QCOMPARE(preview, (QStringList{"cat_voice_01_a_01.caf", "cat_voice_02_a_02.caf", "cat_voice_03_a_03.caf",
                                       "cat_voice_04_a_04.caf", "cat_voice_05_a_04.caf", "cat_voice_05_a_04.caf"}));
        // The sixth draw chooses among five voices, the others among four takes.
        const QList<QPair<int64_t, int64_t>> ranges{{1, 4}, {1, 4}, {1, 4}, {1, 4}, {1, 4}, {1, 5}, {1, 4}};
        QCOMPARE(fx.random.ranges, ranges);
        // The cache is keyed by URL: 16 calls and 5 different samples make 21 players.
        QCOMPARE(engine->audioPlayers().size(), 21);  // the sixth sample is the fifth's file
    }

    void cacheReuseAndReplacement()
    {
        FakeAudioPlatform fx;
        // An empty cache at the start lets the test count each player as it is created.
        fx.session.grant = false;  // no preloading
        auto engine = fx.makeEngine();
        QCOMPARE(engine->audioPlayers().size(), 0);
        const QUrl url(QStringLiteral("file:///bundle/cat_voice_02_b_05.caf"));
        engine->playSound(url);
        QCOMPARE(fx.players.created.size(), 1);
        auto first = fx.players.created[0];
        QVERIFY(first->prepared);
        QCOMPARE(first->volume(), 1.0f);
        // The first play both creates and starts the player.
        QCOMPARE(first->plays, 1);
        // Played again while it sounds: a fresh player takes its place.
        engine->playSound(url);
        QCOMPARE(fx.players.created.size(), 2);
        QCOMPARE(fx.players.created[1]->plays, 1);
        // The cache holds base class pointers, so the fake is cast to compare the same object.
        QCOMPARE(engine->audioPlayers().value(url), std::static_pointer_cast<AudioPlayer>(fx.players.created[1]));
        // The replaced player is not started again; the fake still holds it, so its count can be
        // read.
        QCOMPARE(first->plays, 1);
        // Once it has ended, the cached player plays again.
        fx.players.created[1]->playing = false;
        engine->playSound(url);
        QCOMPARE(fx.players.created.size(), 2);
        QCOMPARE(fx.players.created[1]->plays, 2);
    }

    void unreadableFilePrintsEveryTime()
    {
        FakeAudioPlatform fx;
        // This clip fails when it is opened, before any preparing, and is treated the same way:
        // preloading passes over it, and each play tries again and prints again.
        fx.players.unreadable.insert(QStringLiteral("cat_call_09.caf"));
        auto engine = fx.makeEngine();
        const QUrl url(QStringLiteral("file:///bundle/cat_call_09.caf"));
        QVERIFY(!engine->audioPlayers().contains(url));  // skipped silently by the preloading
        ConsoleCapture console;
        engine->playSound(url);
        engine->playSound(url);
        QCOMPARE(console.lines, (QStringList{"The file “cat_call_09.caf” couldn’t be opened.",
                                             "The file “cat_call_09.caf” couldn’t be opened."}));
        QVERIFY(!engine->audioPlayers().contains(url));
    }

    // Audio session and permission.
    void permissionGranted()
    {
        FakeAudioPlatform fx;
        // The sixth sample becomes cat_voice_03_a_01 while the third is cat_voice_03_a_03, so all
        // 22 clips are different files.
        fx.random.script = {1, 2, 3, 4, 1, 3, 1};  // the sixth sample differs from the others
        ConsoleCapture console;
        // Built directly because makeEngine would already have run the pending answer, and the
        // state before it is what matters here.
        auto engine = std::make_unique<AudioManager>(fx.platform());
        QVERIFY(!engine->canRecord());  // the answer waits for the main queue
        QCOMPARE(fx.session.permissionRequests, 1);
        // The answer comes on another thread, so the engine must pass it to the main queue before
        // touching its own state.
        QVERIFY(fx.session.answerThread != std::this_thread::get_id());
        fx.time.runPending();
        QCOMPARE(console.lines, QStringList{"  >>  AVAudioSession.requestRecordPermission: true"});
        QVERIFY(engine->canRecord());
        // The category is set once before asking, without options, and again after the grant with
        // the speaker as default.
        QCOMPARE(fx.session.categoryOptions, (QList<int>{AudioSession::noOptions, AudioSession::defaultToSpeaker}));
        QCOMPARE(fx.session.activations, 1);
        QCOMPARE(fx.session.observers.size(), size_t(1));
        QCOMPARE(fx.players.created.size(), 22);
        QCOMPARE(engine->audioPlayers().size(), 22);
        // Preloading prepares the players at full volume but must not start them.
        for (const auto& player : fx.players.created)
            QVERIFY(player->prepared && player->volume() == 1.0f && player->plays == 0);
    }

    void permissionRefused()
    {
        FakeAudioPlatform fx;
        fx.session.grant = false;
        ConsoleCapture console;
        auto engine = fx.makeEngine();
        QCOMPARE(console.lines, QStringList{"  >>  AVAudioSession.requestRecordPermission: false"});
        QVERIFY(!engine->canRecord());
        // Only the category call made before the question remains. The activation, the route
        // observer and the preloading all depend on the grant.
        QCOMPARE(fx.session.categoryOptions.size(), 1);
        QCOMPARE(fx.session.activations, 0);
        QVERIFY(fx.session.observers.empty());
        QCOMPARE(fx.players.created.size(), 0);
    }

    void categoryFailureSkipsThePermission()
    {
        FakeAudioPlatform fx;
        // Fails the first category call; the setup prints the error and ends there, so the user is
        // not asked and recording stays off.
        fx.session.firstCategoryError = QStringLiteral("The operation couldn’t be completed. (OSStatus error -50.)");
        ConsoleCapture console;
        auto engine = fx.makeEngine();
        QCOMPARE(console.lines, QStringList{fx.session.firstCategoryError});
        QCOMPARE(fx.session.permissionRequests, 0);
        QVERIFY(!engine->canRecord());
    }

    void routeChanges_data()
    {
        QTest::addColumn<QStringList>("currentPorts");
        QTest::addColumn<bool>("withPrevious");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("overrides");
        const QString receiver = AudioSession::portBuiltInReceiver, speaker = AudioSession::portBuiltInSpeaker;
        // A previous route adds the two lines listing outputs. Whether the speaker is forced
        // depends on the current outputs alone.
        QTest::newRow("receiver only, with a previous route")
            << QStringList{receiver} << true
            << QStringList{"  ++ Previous outputs: [<Port: type = Headphones; name = Headset>]",
                           "  ++ Current outputs: [<Port: type = Receiver; name = out0>]",
                           "  ++ overrideOutputAudioPort: .buildInReceiver -> .speaker"}
            << 1;
        QTest::newRow("speaker, no previous route") << QStringList{speaker} << false << QStringList{} << 0;
        // The override is made per receiver found, so two receivers give two lines and two calls.
        QTest::newRow("two receivers, no previous route")
            << QStringList{receiver, receiver} << false
            << QStringList{"  ++ overrideOutputAudioPort: .buildInReceiver -> .speaker",
                           "  ++ overrideOutputAudioPort: .buildInReceiver -> .speaker"}
            << 2;
        // With no receiver among the outputs the change is reported but nothing is overridden.
        QTest::newRow("speaker and headphones, with a previous route")
            << QStringList{speaker, AudioSession::portHeadphones} << true
            << QStringList{"  ++ Previous outputs: [<Port: type = Headphones; name = Headset>]",
                           "  ++ Current outputs: [<Port: type = Speaker; name = out0>, <Port: type = Headphones; name = out1>]"}
            << 0;
    }
    void routeChanges()
    {
        QFETCH(QStringList, currentPorts);
        QFETCH(bool, withPrevious);
        QFETCH(QStringList, lines);
        QFETCH(int, overrides);
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        // The notification does not carry the current route, so it must be set on the session
        // before posting.
        fx.session.route.outputs.clear();
        for (int i = 0; i < currentPorts.size(); ++i)
            fx.session.route.outputs.append({currentPorts[i], QStringLiteral("out%1").arg(i)});
        AudioSessionRouteChangeNotification n;
        // Without a previous route the userInfo stays empty, and no outputs are listed.
        if (withPrevious) {
            AudioSessionRouteDescription previous{{{AudioSession::portHeadphones, QStringLiteral("Headset")}}};
            n.userInfo = QVariantMap{{AudioSession::routeChangePreviousRouteKey, QVariant::fromValue(previous)}};
        }
        ConsoleCapture console;
        fx.session.postRouteChange(n);
        QCOMPARE(console.lines, lines);
        QCOMPARE(fx.session.overrides, overrides);
    }

    void routeChangeWithAForeignPreviousValue()
    {
        FakeAudioPlatform fx;
        auto engine = fx.makeEngine();
        fx.session.route.outputs = {{AudioSession::portBuiltInReceiver, QStringLiteral("Earpiece")}};
        AudioSessionRouteChangeNotification n;
        // A value of the wrong type under the key is treated as no previous route: no outputs are
        // listed, but the receiver is still overridden.
        n.userInfo = QVariantMap{{AudioSession::routeChangePreviousRouteKey, QStringLiteral("not a route")}};
        ConsoleCapture console;
        fx.session.postRouteChange(n);
        QCOMPARE(console.lines, QStringList{"  ++ overrideOutputAudioPort: .buildInReceiver -> .speaker"});
    }

    void numbersInConsoleLines_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Whole numbers keep one decimal, so a length always reads as a fraction.
        QTest::newRow("whole") << 2.0 << "2.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        // The nearest float to 0.6 is slightly larger, and doubling it in double precision shows
        // the difference. This is the length printed for 3 loud ticks of 5 over 2.0 s.
        QTest::newRow("single precision widened") << 2.0 * double(0.6f) << "1.2000000476837158";
        QTest::newRow("table length") << 0.764807 << "0.764807";
        QTest::newRow("sum") << 0.764807 + 1.020227 << "1.785034";
        QTest::newRow("negative") << -1.5 << "-1.5";
        // Plain digits are expected at any size, where the usual shortest form would switch to an
        // exponent.
        QTest::newRow("tiny, without an exponent") << 1e-05 << "0.00001";
        QTest::newRow("huge, without an exponent") << 1e16 << "10000000000000000.0";
        // 5e-324 has its digit in the 324th decimal place, so 323 zeros come before the 5.
        QTest::newRow("the smallest subnormal") << 5e-324 << QStringLiteral("0.") + QString(323, QLatin1Char('0')) + QStringLiteral("5");
        QTest::newRow("the largest double") << 1.7976931348623157e308
                                            << QString::number(1.7976931348623157e308, 'f', 0) + QStringLiteral(".0");
    }
    void numbersInConsoleLines()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatSeconds(value), text);
        QCOMPARE(formatSeconds(value).toDouble(), value);  // reads back as the same value
    }
};

// A core application without a GUI is enough here, so these tests need no display.
QTEST_GUILESS_MAIN(AudioManagerTest)
#include "tst_audiomanager.moc"
