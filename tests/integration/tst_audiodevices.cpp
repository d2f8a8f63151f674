// The real audio stand-ins against the private PulseAudio of the test services: a null sink "out" whose
// monitor we record, and a pipe source "mic" that we feed (scripts/test-audio-server.sh).
#include "SdlAudioDevice.h"
#include "SdlAudioPlayer.h"
#include "SdlAudioRecorder.h"
#include "SdlAudioSession.h"

#include "AudioServerTools.h"
#include "Console.h"
#include "DamagedClips.h"
#include "FakeAudio.h"

#include <QtTest>
#include <QGuiApplication>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The folder comes from a macro fixed when the test is built, so the clips are found whatever the
// working directory is.
const QString resources = QStringLiteral(WHISKERLY_TEST_RESOURCE_DIR);
// Compared whole, leading blanks included, with the first line that the child without an audio
// server prints.
const QString mutedLine = QStringLiteral("  >>  no audio output device; sounds are muted");

// Takes the clip's bare name: "cat_call_01" becomes the file URL of cat_call_01.caf in the
// resource folder.
QUrl clipUrl(const QString& name)
{
    return QUrl::fromLocalFile(resources + QLatin1Char('/') + name + QStringLiteral(".caf"));
}

// The settings the recorder accepts. recorderCreationFails_data starts from them and spoils one at
// a time, so a change here shifts the base of those rows too.
QVariantMap recordingSettings()
{
    namespace S = AudioRecorderSettings;
    return {{S::formatID, S::formatAppleLossless},
            {S::sampleRate, 44100},
            {S::numberOfChannels, 1},
            {S::encoderAudioQuality, S::qualityMax}};
}

// The first channel of a decoded clip in 16 bits: what the loudspeaker's mono monitor gets for a mono clip.
std::vector<int16_t> firstChannel(const AudioClip& clip)
{
    // One sample per frame, not per stored value: a stereo clip of 100 frames holds 200 floats and
    // gives 100 samples.
    std::vector<int16_t> samples(clip.frames());
    // The channels are interleaved, so frame i of the first channel lies at i times the channel
    // count: in a stereo clip frame 3 is read from index 6. A float of 0.5 becomes 16384, rounded
    // to the nearest integer and not cut off.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(std::lrint(clip.samples[i * size_t(clip.channels)] * 32768.0f));
    return samples;
}

// The largest jump between two neighbouring samples, a measure for clicks: 0, 100, -200 gives 300.
int largestStep(const std::vector<int16_t>& samples)
{
    // Stays 0 for no samples or a single one, since the loop then has no pair to look at.
    int step = 0;
    // Starts at the second sample because each one is compared with its predecessor. The samples
    // are widened to int first: from -32768 to 32767 the jump is 65535, which 16 bits cannot hold.
    for (size_t i = 1; i < samples.size(); ++i)
        step = std::max(step, std::abs(int(samples[i]) - int(samples[i - 1])));
    return step;
}

} // namespace

// Drives the SDL audio classes against a running server. Qt Test runs the private slots in their
// declared order, initTestCase first and each _data slot before the test of the same name, so
// moving a declaration moves the test. The tests share the server, one temporary folder, the
// speech samples and the collected console lines.
class AudioDevicesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void playedClipArrivesWhole_data();
    void playedClipArrivesWhole();
    void severalPlayersMixWithoutClipping_data();
    void severalPlayersMixWithoutClipping();
    void burstOfPlaysRefusesNone();
    void unreadableClipNamesTheFile_data();
    void unreadableClipNamesTheFile();
    void meteringAndFileFollowTheMicrophone();
    void microphoneIsLetGoAfterEachRecording();
    void silentMicrophoneDoesNotHoldUpTheStop();
    void recordingEndsCleanlyWithoutStop_data();
    void recordingEndsCleanlyWithoutStop();
    void recorderCreationFails_data();
    void recorderCreationFails();
    void permissionAnswerComesOnAnotherThread();
    void routeIsTheDefaultOutput();
    void routeChangeCarriesThePreviousRoute();
    void runsMutedWithoutAnAudioServer();
    void recorderWithoutItsWriterModule();
    void killDuringARecordingKeepsThePreviousOne();
    // Last: they kill the audio server and start it again.
    void serverRestartDuringPlayback();
    void serverRestartDuringRecording();

private:
    // Speaks m_speech into the test microphone, reading the meters as the engine does; the loudest reading.
    float speakIntoTheMicrophone(AudioRecorder& recorder)
    {
        // The meters' floor. It is also the result when the microphone cannot be fed, so the
        // callers' check for more than -10 dBFS fails in that case as well.
        float loudest = -160.0f;
        Microphone microphone(m_serverDir);
        if (!microphone.speak(m_speech))
            return loudest;
        QElapsedTimer waited;
        waited.start();
        // Reads every 25 ms while the feeder is at work, for at most 10 s. qWait keeps the event
        // loop running meanwhile, and the meters are refreshed before each reading.
        while (!microphone.isDone() && waited.elapsed() < 10000) {
            QTest::qWait(25);
            recorder.updateMeters();
            loudest = std::max(loudest, recorder.peakPower(0));
        }
        // When the feeder is not done in time, the loud readings so far are thrown away: a speech
        // fed only in part must not pass for a whole one.
        return microphone.isDone() ? loudest : -160.0f;
    }
    // A recorder of `file` that records, its stream open at the server; none when it could not start.
    static std::shared_ptr<AudioRecorder> recordingInto(SdlAudioRecorderFactory& recorders, const QString& file)
    {
        // Filled by create() on failure and passed on as a warning, since the callers see no more
        // than a null pointer.
        QString error;
        auto recorder = recorders.create(QUrl::fromLocalFile(file), recordingSettings(), &error);
        if (!recorder) {
            qWarning() << error;
            return nullptr;
        }
        recorder->setMeteringEnabled(true);
        // A true result of record() is not enough here: the server must also list a capture stream
        // within 2 s. A caller that feeds the microphone next can then count on somebody
        // listening.
        if (!recorder->record() || !QTest::qWaitFor([] { return captureStreams() >= 1; }, 2000))
            return nullptr;
        return recorder;
    }
    // Stops `recorder`; whether the stop returned within half a second.
    static bool stopsAtOnce(AudioRecorder& recorder)
    {
        // Times the call to stop() alone. What happens to the stream afterwards is checked by the
        // callers through captureStreams().
        QElapsedTimer stopping;
        stopping.start();
        recorder.stop();
        if (stopping.elapsed() < 500)
            return true;
        qWarning("the stop took %lld ms", qlonglong(stopping.elapsed()));
        return false;
    }
    // Whether the recording holds m_speech sample for sample.
    bool holdsTheSpeech(const QString& file) const
    {
        // Decodes the file and looks for the speech by its sounding part, because the recording
        // begins before the speech and ends after it, with silence of unknown length on both
        // sides.
        const std::vector<int16_t> decoded = decodeRecording(file);
        // With a threshold of 0 any sample other than zero counts as sound. The span names its
        // first and last such sample, both included, or starts at -1 when there is none.
        const auto [from, to] = soundSpan(decoded, 0);
        const auto [speechFrom, speechTo] = soundSpan(m_speech, 0);
        // The lengths are compared before the samples, so that std::equal stays inside m_speech.
        // Sound from 1000 to 5000 in the file and from 200 to 4200 in the speech are both 4000
        // apart, and 4001 samples are then compared, hence the + 1.
        return from >= 0 && to - from == speechTo - speechFrom
               && std::equal(decoded.begin() + from, decoded.begin() + to + 1, m_speech.begin() + speechFrom);
    }

    // Kills the audio server as a crash would (by the PID its script recorded), then starts it again in the
    // same directory.
    static bool killServer()
    {
        // The script keeps the server's PID in the runtime directory, beside the microphone's
        // pipe.
        QFile pidFile(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulseaudio.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return false;
        // Text that is no number turns into 0, which the check below refuses. That matters because
        // kill() with 0 or a negative number addresses whole process groups.
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong());
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // A PID left over from an earlier server may belong to another process by now, so the
        // command line must name pulseaudio before the signal goes out.
        if (pid <= 0 || !cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains("pulseaudio"))
            return false;
        ::kill(pid, SIGKILL);
        return QTest::qWaitFor([pid] { return !QFile::exists(QStringLiteral("/proc/%1/cmdline").arg(pid))
                                              || QFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).size() == 0; },
                               5000);
    }
    // The script's path and its state directory come from the environment that the test services
    // set up. The result says whether the tool ran through; what it printed is dropped.
    static bool restartServer()
    {
        return bool(runTool(QStringLiteral("bash"), {qEnvironmentVariable("WHISKERLY_AUDIO_SERVER_SCRIPT"), QStringLiteral("restart"),
                                                     qEnvironmentVariable("WHISKERLY_AUDIO_SERVER_STATE")}));
    }
    // Picks the lines on the output being lost and reopened out of all that the console printed,
    // in their order. mutedLine starts differently ("no audio output") and is not among them.
    QStringList outputLines() const
    {
        QStringList lines;
        for (const QString& line : m_console) {
            if (line.startsWith(QStringLiteral("  >>  audio output")))
                lines.append(line);
        }
        return lines;
    }

    // The server's runtime directory, where the microphone's pipe lies; set in initTestCase and
    // needed by each Microphone.
    QString m_serverDir;
    // Holds recordings, damaged clips and the children's files, and is removed with the test
    // object. The tests share it, so a file name used twice meets the earlier file.
    QTemporaryDir m_dir;
    // The reference that recordings are compared with, sample for sample. It is made once in
    // initTestCase and not changed after that.
    std::vector<int16_t> m_speech;
    // The lines printed since the start or the last clear(), collected by the sink that
    // initTestCase sets.
    QStringList m_console;
};

void AudioDevicesTest::initTestCase()
{
    m_serverDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A failure in initTestCase makes Qt Test skip the remaining tests, so without the private
    // server the run ends here, before any sound device is opened.
    QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER") && QFile::exists(m_serverDir + QStringLiteral("/mic.fifo")),
             "needs the private audio server of the test services (run through ctest)");
    QVERIFY(m_dir.isValid());
    // Set before the device is opened: the check below that nothing was printed would otherwise
    // miss what the opening itself says. The sink holds this object, which main keeps until the
    // tests are over.
    Console::setSink([this](const QString& line) { m_console.append(line); });
    SdlAudioDevice& device = SdlAudioDevice::open();
    QVERIFY(device.isOutputOpen());
    QVERIFY(!device.isMuted());
    // An opening that succeeds is silent; a muted one would have printed mutedLine.
    QVERIFY(m_console.isEmpty());

    // "hello kitty how are you", 44,100 Hz mono, then 0.3 s of silence.
    m_speech = speechSamples(QStringLiteral("hello kitty how are you"), m_dir.path());
    // 13230 samples are the 0.3 s of silence at 44100 Hz, so the spoken part must last more than
    // one second. An empty or cut-off synthesis stops here and not later in a puzzling comparison.
    QVERIFY(m_speech.size() > 44100 + 13230);

    // The first capture after the server started gets what the pipe held; take it now.
    SdlAudioRecorderFactory recorders;
    QString error;
    auto warmUp = recorders.create(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("warmup.m4a"))),
                                   recordingSettings(), &error);
    QVERIFY2(warmUp, qPrintable(error));
    // What this recording holds is not looked at. It exists to drain the pipe, so that the first
    // real recording does not begin with old samples.
    QVERIFY(warmUp->record());
    QTest::qWait(300);
    warmUp->stop();
}

void AudioDevicesTest::playedClipArrivesWhole_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<bool>("dropPlayer");
    QTest::newRow("kept player") << QStringLiteral("cat_call_01") << false;
    // The second row lets go of the last handle to the player right after play(): the sound must
    // go on to its end all the same.
    QTest::newRow("player dropped while it sounds") << QStringLiteral("cat_call_07") << true;
}

void AudioDevicesTest::playedClipArrivesWhole()
{
    QFETCH(QString, clip);
    QFETCH(bool, dropPlayer);
    SdlAudioPlayerFactory players;
    QString error;
    auto created = players.create(clipUrl(clip), &error);
    QVERIFY2(created, qPrintable(error));
    // The factory hands out the general player type; the decoded clip is reached through the SDL
    // class.
    auto* player = static_cast<SdlAudioPlayer*>(created.get());
    QCOMPARE(player->volume(), 1.0f);
    QVERIFY(player->prepareToPlay(&error));
    // Copied out now, after the preparation and before the player may be dropped, since the clip
    // is reached through the player.
    const std::vector<int16_t> expected = firstChannel(*player->clip());

    // Recording starts before play(), otherwise the beginning of the clip, which is compared
    // sample for sample, could be missing.
    LoudspeakerRecording loudspeaker(m_dir.filePath(clip + QStringLiteral(".raw")));
    QVERIFY(loudspeaker.start());
    QVERIFY(!player->isPlaying());
    QVERIFY(player->play());
    QVERIFY(player->isPlaying());
    // Read here because created.reset() below ends this test's ownership, after which the raw
    // pointer must not be used.
    const double seconds = player->clip()->seconds();
    if (dropPlayer) {
        created.reset();
        // With no player left to ask, the wait goes by the clip's length: a clip of 1.2 s is given
        // 1.5 s.
        QTest::qWait(int(seconds * 1000) + 300);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), int(seconds * 1000) + 2000);
        // Leaves the end of the sound time to reach the recorded monitor before the recording is
        // stopped.
        QTest::qWait(300);
    }
    const std::vector<int16_t> arrived = loudspeaker.stop();

    // The clip arrives with its length, sample for sample at its own level (the comparison stops at 0.1 s:
    // a busy machine may still make the server fill in a few milliseconds later on).
    const int threshold = 16;
    // Samples within 16 steps of zero, out of 32768, count as silence. Both signals are cut by the
    // same threshold, so a soft fade is shortened alike in both and the lengths stay comparable.
    const auto [first, last] = soundSpan(arrived, threshold);
    const auto [expectedFirst, expectedLast] = soundSpan(expected, threshold);
    QVERIFY2(first >= 0, "no sound arrived");
    const double arrivedSeconds = double(last - first) / 44100, expectedSeconds = double(expectedLast - expectedFirst) / 44100;
    // A hundredth of a second is 441 samples.
    QVERIFY2(std::abs(arrivedSeconds - expectedSeconds) < 0.01,
             qPrintable(QStringLiteral("%1 s arrived of %2 s").arg(arrivedSeconds).arg(expectedSeconds)));
    QVERIFY(std::equal(arrived.begin() + first, arrived.begin() + first + 4410, expected.begin() + expectedFirst));
    // One clip at volume 1 must come through with its peak untouched, so neither the mixer nor its
    // limiter may change the level here.
    QCOMPARE(peakOf(arrived), peakOf(expected));
    // The file's own peak, as sox reads it, within half a decibel.
    const double filePeak = soxPeak(soxStat(resources + QLatin1Char('/') + clip + QStringLiteral(".caf")));
    const double heardPeak = peakOf(arrived) / 32768.0;
    // The expected samples above come from the app's own decoder; sox reads the file independently
    // of it, so a decoder with a wrong gain is caught here. Half a decibel allows a ratio between
    // about 0.944 and 1.059.
    QVERIFY2(std::abs(20 * std::log10(heardPeak / filePeak)) < 0.5,
             qPrintable(QStringLiteral("heard %1, the file peaks at %2").arg(heardPeak).arg(filePeak)));
}

void AudioDevicesTest::severalPlayersMixWithoutClipping_data()
{
    QTest::addColumn<QStringList>("clips");
    // Eight equal waves started together add up almost in step, the hardest case for the limiter.
    QTest::newRow("eight of one clip") << QStringList(8, QStringLiteral("cat_call_01"));
    // cat_call_06 stands in the list twice: eight players, but seven files to decode.
    QTest::newRow("six cells, a voice clip and the shake")
        << QStringList{QStringLiteral("cat_call_01"), QStringLiteral("cat_call_02"), QStringLiteral("cat_call_03"),
                       QStringLiteral("cat_call_04"), QStringLiteral("cat_call_05"), QStringLiteral("cat_call_06"),
                       QStringLiteral("cat_voice_01_a_01"), QStringLiteral("cat_call_06")};
}

void AudioDevicesTest::severalPlayersMixWithoutClipping()
{
    QFETCH(QStringList, clips);
    SdlAudioPlayerFactory factory;
    std::vector<std::shared_ptr<AudioPlayer>> players;
    // Gathered over the clips before they are played: the loudest single peak, the sum of the
    // largest steps and the longest duration. The mix is judged against these.
    int loudest = 0;
    int steps = 0;
    double longest = 0;
    for (const QString& clip : clips) {
        QString error;
        auto player = factory.create(clipUrl(clip), &error);
        QVERIFY2(player, qPrintable(error));
        QVERIFY(player->prepareToPlay(&error));
        const auto* sdl = static_cast<SdlAudioPlayer*>(player.get());
        const std::vector<int16_t> samples = firstChannel(*sdl->clip());
        loudest = std::max(loudest, peakOf(samples));
        // A sum of signals cannot jump further than their own largest jumps together: clips with
        // steps of 300 and 500 allow 800 in the mix. A larger step would be a click that the
        // mixing added.
        steps += largestStep(samples);
        longest = std::max(longest, sdl->clip()->seconds());
        players.push_back(player);
    }
    // Each file decoded once, whatever the number of its players.
    QCOMPARE(factory.decodedCount(), int(QSet<QString>(clips.begin(), clips.end()).size()));
    const QString raw = m_dir.filePath(QStringLiteral("mix.raw"));
    LoudspeakerRecording loudspeaker(raw);
    QVERIFY(loudspeaker.start());
    // Started in one go, with no wait in between, so that the clips overlap; the next loop
    // confirms that all of them sound at the same time.
    for (const auto& player : players)
        QVERIFY(player->play());
    for (const auto& player : players)
        QVERIFY(player->isPlaying());
    // The longest clip sets the time limit, with 2 s to spare for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(std::none_of(players.begin(), players.end(), [](auto& p) { return p->isPlaying(); }),
                             int(longest * 1000) + 2000);
    QTest::qWait(200);
    const std::vector<int16_t> mix = loudspeaker.stop();

    // Louder than any one clip, never at full scale, and no jump between two samples beyond what the clips'
    // own largest jumps add up to (sox measures the same).
    const int peak = peakOf(mix);
    // The limiter's threshold in 16-bit steps: a threshold of 0.9, for example, would give 29491.
    const int ceiling = int(std::lround(PeakLimiter::defaultThreshold * 32768));
    // A peak above the loudest clip shows that the clips were really added up. The one step above
    // the ceiling allows for rounding to 16 bits.
    QVERIFY2(peak > loudest && peak <= ceiling + 1,
             qPrintable(QStringLiteral("peak %1, loudest clip %2, ceiling %3").arg(peak).arg(loudest).arg(ceiling)));
    QVERIFY2(largestStep(mix) <= steps, qPrintable(QStringLiteral("step %1 of %2").arg(largestStep(mix)).arg(steps)));
    const auto figures = soxStat(raw);
    QVERIFY(soxPeak(figures) < 1.0);
    // sox gives the delta as a fraction of full scale, so the sum of steps is divided by 32768.
    // The extra 1e-4, about three steps, takes up rounding.
    QVERIFY(figures.value(QStringLiteral("Maximum delta")) <= steps / 32768.0 + 1e-4);
}

// Two hundred plays of one cell at once, far more than there are voices: none is refused, the newest
// take the oldest ones' voices (and the mixer says so), and the last one is heard to its end.
void AudioDevicesTest::burstOfPlaysRefusesNone()
{
    SdlAudioPlayerFactory factory;
    QString error;
    std::vector<std::shared_ptr<AudioPlayer>> players;
    // All players are made before the burst, so that the time measured below is that of the plays
    // and not of the loading.
    for (int i = 0; i < 200; ++i) {
        auto player = factory.create(clipUrl(QStringLiteral("cat_call_03")), &error);
        QVERIFY2(player, qPrintable(error));
        players.push_back(std::move(player));
    }
    QCOMPARE(factory.decodedCount(), 1);
    const double seconds = static_cast<SdlAudioPlayer*>(players[0].get())->clip()->seconds();
    int stolen = 0;
    // Installing a null handler returns the one in place, which is how the test learns what to put
    // back.
    const auto previous = qInstallMessageHandler(nullptr);
    // A message handler is a plain function pointer and its lambda cannot capture anything, so it
    // reaches the local count through this static pointer.
    static int* counter = nullptr;
    counter = &stolen;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
        // The category and the wording must both match the mixer's message. If the wording
        // changes, the count stays at 0 and the check for taken voices fails.
        if (QLatin1String(context.category) == QLatin1String("whiskerly.audio.mixer") && message.contains(QStringLiteral("faded out early")))
            ++*counter;
    });
    // A failing QVERIFY returns from the function at once. Without this guard the handler would
    // then stay installed, with its pointer aimed at a local variable that is gone.
    auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });

    const QString raw = m_dir.filePath(QStringLiteral("burst.raw"));
    LoudspeakerRecording loudspeaker(raw);
    QVERIFY(loudspeaker.start());
    QElapsedTimer burst;
    burst.start();
    int refused = 0;
    for (const auto& player : players) {
        // Counts the refusals and goes on, so that a single refused play does not cut the burst
        // short.
        refused += player->play() ? 0 : 1;
        // At least 2 ms between plays: the 200 of them spread over 400 ms or more, and the event
        // loop runs in between.
        QTest::qWait(2);
    }
    const double burstSeconds = burst.elapsed() / 1000.0;
    QCOMPARE(refused, 0);
    // The newest play must not lose its voice, so its end is the end of the burst.
    QTRY_VERIFY_WITH_TIMEOUT(!players.back()->isPlaying(), int(seconds * 1000) + 3000);
    QTest::qWait(300);
    const std::vector<int16_t> heard = loudspeaker.stop();
    restore.dismiss();
    qInstallMessageHandler(previous);

    QVERIFY2(stolen > 0, "the mixer did not say that it took voices");
    const auto [first, last] = soundSpan(heard, 16);
    QVERIFY(first >= 0);
    // From the first play to the last one's end: the burst's duration plus one clip. A burst of
    // 0.5 s and a clip of 0.8 s must give between 1.0 and 1.6 s. A shorter result means that the
    // last play was cut off or not heard.
    const double heardSeconds = double(last - first) / 44100;
    QVERIFY2(heardSeconds > burstSeconds + seconds - 0.3 && heardSeconds < burstSeconds + seconds + 0.3,
             qPrintable(QStringLiteral("%1 s heard, burst %2 s, clip %3 s").arg(heardSeconds).arg(burstSeconds).arg(seconds)));
    QVERIFY(peakOf(heard) <= int(std::lround(PeakLimiter::defaultThreshold * 32768)) + 1);
}

void AudioDevicesTest::unreadableClipNamesTheFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents");  // null: no such file
    QTest::addColumn<QString>("message");
    // The wording is compared character by character, curly quotes included, and names the file
    // without its folder.
    const QString wrongFormat = QStringLiteral("The file “%1” couldn’t be opened because it isn’t in the correct format.");
    QFile call(resources + QStringLiteral("/cat_call_03.caf"));
    QVERIFY(call.open(QIODevice::ReadOnly));
    // The damaged rows are made from one intact clip, each with a single change, so that a refusal
    // can be put down to that change.
    const QByteArray whole = call.readAll();
    QTest::newRow("missing") << QStringLiteral("cat_call_17.caf") << QByteArray()
                             << QStringLiteral("The file “cat_call_17.caf” couldn’t be opened because there is no such file.");
    QTest::newRow("not a sound") << QStringLiteral("notes.caf") << QByteArray("purr purr purr")
                                 << wrongFormat.arg(QStringLiteral("notes.caf"));
    // A damaged bundle clip used to abort the app at its start, the decoder sizing a buffer from the header.
    QTest::newRow("unknown frame count") << QStringLiteral("unknown.caf") << withDataSize(whole, -1)
                                         << wrongFormat.arg(QStringLiteral("unknown.caf"));
    // The 1 is widened to 64 bits before the shift, since a shift by 40 does not fit an int. The
    // header then claims 1,099,511,627,776 bytes of data.
    QTest::newRow("huge frame count") << QStringLiteral("huge.caf") << withDataSize(whole, qint64(1) << 40)
                                      << wrongFormat.arg(QStringLiteral("huge.caf"));
    QTest::newRow("truncated data") << QStringLiteral("truncated.caf") << truncated(whole, 20000)
                                    << wrongFormat.arg(QStringLiteral("truncated.caf"));
    // At 1 Hz each frame lasts a second, so 43,200 frames make twelve hours: a small file that
    // claims an enormous duration.
    QTest::newRow("twelve hours at 1 Hz") << QStringLiteral("slow.caf") << withRate(whole, 1.0)
                                          << wrongFormat.arg(QStringLiteral("slow.caf"));
}

void AudioDevicesTest::unreadableClipNamesTheFile()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    // Null, not empty, marks the row without a file. An empty but non-null array would create an
    // empty file.
    if (!contents.isNull()) {
        QFile clip(m_dir.filePath(file));
        QVERIFY(clip.open(QIODevice::WriteOnly));
        clip.write(contents);
    }
    SdlAudioPlayerFactory players;
    QString error;
    // The failure must come from create() itself, with its message, and not wait for the first
    // play.
    QVERIFY(!players.create(QUrl::fromLocalFile(m_dir.filePath(file)), &error));
    QCOMPARE(error, message);
}

void AudioDevicesTest::meteringAndFileFollowTheMicrophone()
{
    const QString file = m_dir.filePath(QStringLiteral("myRecording.m4a"));
    SdlAudioRecorderFactory recorders;
    QString error;

    // Speech: loud meters, and the samples land in the file exactly.
    auto recorder = recorders.create(QUrl::fromLocalFile(file), recordingSettings(), &error);
    QVERIFY2(recorder, qPrintable(error));
    recorder->setMeteringEnabled(true);
    // Started just before record() and read just after stop(), so that it can be compared with the
    // length of the file.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(recorder->record());
    const float loudest = speakIntoTheMicrophone(*recorder);
    recorder->stop();
    const double spoken = clock.elapsed() / 1000.0;
    // -10 dBFS is a peak of about 0.32 of full scale.
    QVERIFY2(loudest > -10.0f, qPrintable(QStringLiteral("loudest %1 dBFS").arg(loudest)));
    // The recording is mono, so there is no channel 1: asking for it gives the floor.
    QCOMPARE(recorder->peakPower(1), -160.0f);

    auto first = probe(file);
    QVERIFY(first);
    QCOMPARE(first->codec, QStringLiteral("alac"));
    QCOMPARE(first->sampleRate, 44100);
    QCOMPARE(first->channels, 1);
    // The file must cover the whole time between record() and stop(), pauses included, to within a
    // quarter of a second.
    QVERIFY2(std::abs(first->seconds - spoken) < 0.25,
             qPrintable(QStringLiteral("%1 s in the file, %2 s recorded").arg(first->seconds).arg(spoken)));
    QVERIFY(holdsTheSpeech(file));

    // Silence: the meters stay at the floor, and the next recording replaces the file.
    recorder = recorders.create(QUrl::fromLocalFile(file), recordingSettings(), &error);
    QVERIFY2(recorder, qPrintable(error));
    // Metering is switched on again because this is a new recorder.
    recorder->setMeteringEnabled(true);
    clock.restart();
    QVERIFY(recorder->record());
    QList<float> readings;
    while (clock.elapsed() < 1000) {
        QTest::qWait(25);
        recorder->updateMeters();
        readings.append(recorder->peakPower(0));
    }
    recorder->stop();
    const double silent = clock.elapsed() / 1000.0;
    // A reading every 25 ms makes about 40 in the second. Asking for more than 20 keeps a stalled
    // loop from passing on a handful of readings.
    QVERIFY(readings.size() > 20);
    // The largest reading equals the floor, hence none of them rose above it.
    QCOMPARE(*std::max_element(readings.begin(), readings.end()), -160.0f);
    auto second = probe(file);
    QVERIFY(second);
    QCOMPARE(second->codec, QStringLiteral("alac"));
    // The length must match the second recording. With the first one still in place it would be
    // that of the speech.
    QVERIFY2(std::abs(second->seconds - silent) < 0.25,
             qPrintable(QStringLiteral("%1 s in the file, %2 s recorded").arg(second->seconds).arg(silent)));
    // -1 at a threshold of 0 means that not one sample differs from zero, so nothing of the speech
    // is left in the file.
    QCOMPARE(soundSpan(decodeRecording(file), 0).first, qsizetype(-1));
}

// Each stop lets the microphone go within a second (no capture stream of ours stays open), and the next
// recording opens it again and records.
void AudioDevicesTest::microphoneIsLetGoAfterEachRecording()
{
    const QString file = m_dir.filePath(QStringLiteral("again.m4a"));
    SdlAudioRecorderFactory recorders;
    // The second round uses the same factory and file name, so it shows that the first one left
    // neither of them unusable.
    for (int round = 1; round <= 2; ++round) {
        auto recorder = recordingInto(recorders, file);
        QVERIFY(recorder);
        const float loudest = speakIntoTheMicrophone(*recorder);
        recorder->stop();
        QElapsedTimer released;
        released.start();
        // The recorder still exists at this point, so it is stop() that has to release the stream,
        // not the recorder's destruction.
        QTRY_COMPARE_WITH_TIMEOUT(captureStreams(), 0, 1000);
        qInfo("round %d: the microphone was let go %lld ms after the stop", round, qlonglong(released.elapsed()));
        QVERIFY2(loudest > -10.0f, qPrintable(QStringLiteral("round %1: loudest %2 dBFS").arg(round).arg(loudest)));
        QVERIFY(holdsTheSpeech(file));
    }
}

// A microphone that delivers nothing at all would make closing its stream wait for ever: the stop returns
// at once all the same, a new recording still starts, and the streams close once samples come again.
void AudioDevicesTest::silentMicrophoneDoesNotHoldUpTheStop()
{
    const QString file = m_dir.filePath(QStringLiteral("silent.m4a"));
    SdlAudioRecorderFactory recorders;
    auto recorder = recordingInto(recorders, file);
    QVERIFY(recorder);
    Microphone silence(m_serverDir);
    QVERIFY(silence.speak({}));  // holds the feeder: from now on the source delivers nothing
    // Gives what was already on its way time to run out before the stop is tried on a microphone
    // that delivers nothing.
    QTest::qWait(300);
    QVERIFY(stopsAtOnce(*recorder));
    QVERIFY(probe(file));  // the file is complete all the same

    QString error;
    // The stopped recorder is still held, and its stream may still be waiting to close, while the
    // next one is made for the same file.
    auto next = recorders.create(QUrl::fromLocalFile(file), recordingSettings(), &error);
    QVERIFY2(next, qPrintable(error));
    QVERIFY(next->record());
    QTest::qWait(100);
    QVERIFY(stopsAtOnce(*next));

    silence.finish();  // the feeder writes again
    // Both streams have to go once samples flow again, the first recorder's and the second's.
    QTRY_COMPARE_WITH_TIMEOUT(captureStreams(), 0, 3000);
    // The line above asks the server; this one asks the app's own device, which must agree that
    // nothing is being captured.
    QTRY_VERIFY_WITH_TIMEOUT(!SdlAudioDevice::open().isCaptureOpen(), 3000);
}

void AudioDevicesTest::recordingEndsCleanlyWithoutStop_data()
{
    QTest::addColumn<bool>("takenOver");
    QTest::newRow("recorder dropped") << false;
    QTest::newRow("microphone taken by the next recorder") << true;
}

void AudioDevicesTest::recordingEndsCleanlyWithoutStop()
{
    QFETCH(bool, takenOver);
    const QString file = m_dir.filePath(QStringLiteral("dropped.m4a"));
    SdlAudioRecorderFactory recorders;
    QString error;
    auto recorder = recorders.create(QUrl::fromLocalFile(file), recordingSettings(), &error);
    QVERIFY2(recorder, qPrintable(error));
    QVERIFY(recorder->record());
    QTest::qWait(500);
    if (takenOver) {
        auto next = recorders.create(QUrl::fromLocalFile(file), recordingSettings(), &error);
        QVERIFY2(next, qPrintable(error));
        // Starting the second recorder takes the microphone away from the first, which was not
        // told to stop.
        QVERIFY(next->record());
        QTest::qWait(300);
        // The second recorder is dropped without a stop as well, so its file must be completed by
        // its destruction.
        next.reset();
    }
    // In the row with two recorders the older one goes last, and the file is still expected to
    // hold the newer recording.
    recorder.reset();
    auto written = probe(file);
    QVERIFY(written);
    QCOMPARE(written->codec, QStringLiteral("alac"));
    // 0.2 s either way around the time recorded: 0.3 to 0.7 s for the 500 ms of a single recorder,
    // 0.1 to 0.5 s for the 300 ms of the one that took over.
    QVERIFY2(written->seconds > (takenOver ? 0.1 : 0.3) && written->seconds < (takenOver ? 0.5 : 0.7),
             qPrintable(QString::number(written->seconds)));
}

void AudioDevicesTest::recorderCreationFails_data()
{
    namespace S = AudioRecorderSettings;
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QString>("message");
    // Each settings map below is a copy of this one with one value changed or added, so that the
    // message can refer to nothing else.
    const QVariantMap good = recordingSettings();
    QVariantMap aac = good;
    // In decimal this is 1633772320, the number that the expected message prints.
    aac[S::formatID] = 0x61616320;
    QVariantMap stereo = good;
    stereo[S::numberOfChannels] = 2;
    QVariantMap fast = good;
    fast[S::sampleRate] = 48000;
    QVariantMap extra = good;
    // A key that the recorder does not know must be refused by name and not silently ignored.
    extra[QStringLiteral("AVLinearPCMBitDepthKey")] = 24;
    QTest::newRow("missing folder") << QStringLiteral("Documents/myRecording.m4a") << good
                                    << QStringLiteral("The file “myRecording.m4a” couldn’t be saved because the folder “Documents” doesn’t exist.");
    // The parent exists here, but as the ordinary file that the test creates, and the message is
    // the same as for a missing folder.
    QTest::newRow("folder is a file") << QStringLiteral("notes.txt/myRecording.m4a") << good
                                      << QStringLiteral("The file “myRecording.m4a” couldn’t be saved because the folder “notes.txt” doesn’t exist.");
    QTest::newRow("not lossless") << QStringLiteral("myRecording.m4a") << aac
                                  << QStringLiteral("Only Apple Lossless (format 'alac') recordings are supported, not format 1633772320.");
    QTest::newRow("stereo") << QStringLiteral("myRecording.m4a") << stereo
                            << QStringLiteral("Only mono recordings are supported, not 2 channels.");
    QTest::newRow("48 kHz") << QStringLiteral("myRecording.m4a") << fast
                            << QStringLiteral("Only recordings at 44100 Hz are supported, not 48000 Hz.");
    QTest::newRow("unknown setting") << QStringLiteral("myRecording.m4a") << extra
                                     << QStringLiteral("The recording setting “AVLinearPCMBitDepthKey” is not supported.");
}

void AudioDevicesTest::recorderCreationFails()
{
    QFETCH(QString, path);
    QFETCH(QVariantMap, settings);
    QFETCH(QString, message);
    // A folder of its own: another test leaves a myRecording.m4a directly in m_dir, which would
    // upset the check at the end that no such file exists.
    QDir dir(m_dir.filePath(QStringLiteral("creation")));
    // Creates the folder itself. It also succeeds when the folder is already there, as it is from
    // the second row on.
    QVERIFY(dir.mkpath(QStringLiteral(".")));
    QFile notes(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();
    SdlAudioRecorderFactory recorders;
    QString error;
    QVERIFY(!recorders.create(QUrl::fromLocalFile(dir.filePath(path)), settings, &error));
    QCOMPARE(error, message);
    // A refused request must not leave an empty or half-made file behind.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("myRecording.m4a"))));
}

void AudioDevicesTest::permissionAnswerComesOnAnotherThread()
{
    SdlAudioSession session;
    // Atomic because the answer is written on another thread and read on this one.
    std::atomic<bool> answered{false};
    std::atomic<bool> granted{false};
    // Starts with the value that fails the test, so that it takes a real answer to change it.
    std::atomic<bool> onMainThread{true};
    QThread* main = QThread::currentThread();
    session.requestRecordPermission([&](bool answer) {
        granted.store(answer);
        onMainThread.store(QThread::currentThread() == main);
        // Stored last: once the waiting thread sees it, the two other values are in place.
        answered.store(true);
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered.load(), 5000);
    QVERIFY(!onMainThread.load());
    QVERIFY(granted.load());
}

void AudioDevicesTest::routeIsTheDefaultOutput()
{
    SdlAudioSession session;
    int changes = 0;
    // Observed from the start, so that a notification set off by any of the calls below is
    // counted.
    session.addRouteChangeObserver([&](const AudioSessionRouteChangeNotification&) { ++changes; });
    const AudioSessionRouteDescription route = session.currentRoute();
    QCOMPARE(route.outputs.size(), 1);
    QCOMPARE(route.outputs[0].portType, AudioSession::portBuiltInSpeaker);
    // The description of the server's null sink; a name that points to nothing special is reported
    // as the built-in speaker.
    QCOMPARE(route.outputs[0].portName, QStringLiteral("Null Output"));
    QCOMPARE(route.outputs[0].description(), QStringLiteral("<Port: type = Speaker; name = Null Output>"));
    QString error;
    QVERIFY(session.setCategory(AudioSession::Category::playAndRecord, AudioSession::defaultToSpeaker, &error));
    QCOMPARE(session.categoryOptions(), int(AudioSession::defaultToSpeaker));
    QVERIFY(session.setActive(true, &error));
    QVERIFY(session.isActive());
    QVERIFY(session.overrideOutputAudioPort(AudioSession::PortOverride::speaker, &error));
    // The devices announced at start are no route change.
    session.checkRoute();
    QCOMPARE(changes, 0);
}

void AudioDevicesTest::routeChangeCarriesThePreviousRoute()
{
    SdlAudioSession session;
    QList<AudioSessionRouteChangeNotification> changes;
    session.addRouteChangeObserver([&](const AudioSessionRouteChangeNotification& n) { changes.append(n); });
    // The argument 0 asks SDL for output devices, 1 would mean capture. The count is taken before
    // the new sink is loaded, so that its arrival can be told by one more.
    const int outputs = SDL_GetNumAudioDevices(0);

    const auto module = runTool(QStringLiteral("pactl"),
                                {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                 QStringLiteral("sink_name=phones"),
                                 QStringLiteral("sink_properties=device.description=Headphones")});
    QVERIFY(module);
    // pactl prints the index of the module that it loaded; it is needed to unload this one and no
    // other.
    const QString index = QString::fromUtf8(module->trimmed());
    // Runs when a check fails halfway. The default goes back to "out" before the module is
    // unloaded, so that later tests find the sink they record from.
    auto cleanUp = qScopeGuard([&] {
        runTool(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), QStringLiteral("out")});
        runTool(QStringLiteral("pactl"), {QStringLiteral("unload-module"), index});
    });

    // A new device that is not the default leaves the route as it is.
    QTRY_COMPARE_WITH_TIMEOUT(SDL_GetNumAudioDevices(0), outputs + 1, 5000);
    session.checkRoute();
    QCOMPARE(changes.size(), 0);

    QVERIFY(runTool(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), QStringLiteral("phones")}));
    // The test does not call checkRoute() here: the session has to notice the new default by
    // itself while the event loop runs.
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 5000);
    QVERIFY(changes[0].userInfo);
    // The notification carries the route from before the change, while currentRoute() below
    // already gives the new one.
    const QVariant previous = changes[0].userInfo->value(AudioSession::routeChangePreviousRouteKey);
    QVERIFY(previous.canConvert<AudioSessionRouteDescription>());
    const auto previousRoute = previous.value<AudioSessionRouteDescription>();
    QCOMPARE(previousRoute.outputs.size(), 1);
    QCOMPARE(previousRoute.outputs[0].portType, AudioSession::portBuiltInSpeaker);
    const AudioSessionRouteDescription current = session.currentRoute();
    QCOMPARE(current.outputs.size(), 1);
    QCOMPARE(current.outputs[0].portName, QStringLiteral("Headphones"));
    // This is a null sink like the first one, and just its name and description differ. The port
    // type must therefore have been worked out from those.
    QCOMPARE(current.outputs[0].portType, AudioSession::portHeadphones);

    // From here on the same steps are done by hand, in the same order, so that their results can
    // be checked and the way back be observed.
    cleanUp.dismiss();
    QVERIFY(runTool(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), QStringLiteral("out")}));
    QVERIFY(runTool(QStringLiteral("pactl"), {QStringLiteral("unload-module"), index}));
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, 5000);
    QCOMPARE(session.currentRoute().outputs.value(0).portName, QStringLiteral("Null Output"));
}

void AudioDevicesTest::runsMutedWithoutAnAudioServer()
{
    // A process of its own: SDL picks its driver once per process.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // main() chooses by this variable's value: "writer" and "killed" have children of their own,
    // and any other value, such as this one, runs the child without a server.
    env.insert(QStringLiteral("WHISKERLY_AUDIO_CHILD"), QStringLiteral("1"));
    // Points the child to a socket in the test's own folder that nobody serves, so it cannot reach
    // the private server.
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("none/native")));
    env.insert(QStringLiteral("WHISKERLY_AUDIO_CHILD_DIR"), m_dir.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The line reads: the device is muted, the clip is still accepted and runs to its end,
    // recording and permission are refused, and the route has no output.
    QCOMPARE(lines, (QStringList{mutedLine, QStringLiteral("muted=1 played=1 finished=1 recorded=0 granted=0 outputs=0")}));
}

// An install without the Apple Lossless writer's module (a copy of this program where lib/whiskerly does
// not lie beside it): the recorder cannot be made, and the start says why on its console line.
void AudioDevicesTest::recorderWithoutItsWriterModule()
{
    QDir bin(m_dir.filePath(QStringLiteral("install/bin")));
    QVERIFY(bin.mkpath(QStringLiteral(".")));
    const QString copy = bin.filePath(QStringLiteral("tst_audiodevices"));
    // QFile::copy does not overwrite, so a copy that is already there has to go first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WHISKERLY_AUDIO_CHILD"), QStringLiteral("writer"));
    env.insert(QStringLiteral("WHISKERLY_AUDIO_CHILD_DIR"), m_dir.path());
    child.setProcessEnvironment(env);
    child.start(copy, {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("  >>  AVAudioSession.requestRecordPermission: true"));
    // The text between the fixed beginning and the module's name comes from the system's loader
    // and may vary, so just these two parts are compared.
    QVERIFY2(lines[1].startsWith(QStringLiteral("  >>  AudioManager.startRecording() EXCEPTION: The Apple Lossless writer "
                                                "could not be loaded: ")) && lines[1].contains(QStringLiteral("whiskerly_alac.so")),
             qPrintable(lines[1]));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("writerless/myRecording.m4a"))));
}

// The child of recorderWithoutItsWriterModule: the engine on the real recorder, the rest faked.
static int runWithoutWriterModule()
{
    // Declared before the engine, like the recorder factory, because the platform handed to the
    // engine points to both: they are destroyed after it.
    FakeAudioPlatform fx;
    SdlAudioRecorderFactory recorders;
    const QString documents = qEnvironmentVariable("WHISKERLY_AUDIO_CHILD_DIR") + QStringLiteral("/writerless");
    QDir().mkpath(documents);
    AudioManager::Platform platform = fx.platform();
    // Two parts of the faked platform are replaced, the recorder factory and the documents folder;
    // the others stay fakes.
    platform.recorders = &recorders;
    platform.documentsDirectory = [documents] { return documents; };
    AudioManager engine(platform);
    // Work that is pending on the fake time runs before the recording is asked for.
    fx.time.runPending();
    engine.startRecording();
    engine.stopRecording(0);
    std::fflush(stdout);
    // The exit code carries the second half of the check: after the failed start and the stop, the
    // engine must not believe that it is still translating.
    return engine.isTranslating() ? 1 : 0;
}

// The app killed during a recording: the recording's file still holds the previous recording, whole.
void AudioDevicesTest::killDuringARecordingKeepsThePreviousOne()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WHISKERLY_AUDIO_CHILD"), QStringLiteral("killed"));
    env.insert(QStringLiteral("WHISKERLY_AUDIO_CHILD_DIR"), m_dir.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    // Each poll empties the child's output and looks at what came. The line appears after the
    // first recording is complete and the second has started.
    QVERIFY(QTest::qWaitFor([&] { return child.readAllStandardOutput().contains("recording again"); }, 20000));
    // Lets the second recording run for a while, so that the kill hits it in the middle of its
    // work.
    QTest::qWait(700);
    child.kill();  // SIGKILL to the PID we started
    QVERIFY(child.waitForFinished(5000));
    const auto kept = probe(m_dir.filePath(QStringLiteral("killed/myRecording.m4a")));
    QVERIFY2(kept, "the recording's file is not readable");
    QCOMPARE(kept->codec, QStringLiteral("alac"));
    // Around the 0.5 s of the child's first recording.
    QVERIFY2(kept->seconds > 0.3 && kept->seconds < 0.8, qPrintable(QString::number(kept->seconds)));
}

// The child of killDuringARecordingKeepsThePreviousOne: a whole recording of half a second, then another
// one that never ends.
static int recordUntilKilled()
{
    SdlAudioRecorderFactory recorders;
    QString error;
    const QString dir = qEnvironmentVariable("WHISKERLY_AUDIO_CHILD_DIR") + QStringLiteral("/killed");
    QDir().mkpath(dir);
    const QUrl url = QUrl::fromLocalFile(dir + QStringLiteral("/myRecording.m4a"));
    auto first = recorders.create(url, recordingSettings(), &error);
    if (!first || !first->record())
        return 1;
    QTest::qWait(500);
    // Completes the first file, the one that has to survive.
    first->stop();
    auto second = recorders.create(url, recordingSettings(), &error);
    if (!second || !second->record())
        return 1;
    std::printf("recording again\n");
    // Output to a pipe is buffered in blocks: without the flush the line would stay in this
    // process, the parent would wait in vain, and the kill would discard it.
    std::fflush(stdout);
    QTest::qWait(20000);
    // Reached if nobody kills the process within 20 s; a code of its own tells this from a
    // recorder that would not start.
    return 2;
}

// The audio server goes away while a clip sounds: nothing hangs, a play meanwhile is refused at once, and
// once the server is back the output opens again (on the session's device check) and a tap is heard.
void AudioDevicesTest::serverRestartDuringPlayback()
{
    // Not used by name below, yet needed: its regular device check is what opens the output again
    // after the restart.
    SdlAudioSession session;
    SdlAudioPlayerFactory players;
    QString error;
    auto longCall = players.create(clipUrl(QStringLiteral("cat_call_14")), &error);
    // Both players are made while the server still runs, so that the later refusal concerns play()
    // and not the loading.
    auto tap = players.create(clipUrl(QStringLiteral("cat_call_01")), &error);
    QVERIFY2(longCall && tap, qPrintable(error));
    // Drops the earlier lines, so that outputLines() tells of this loss alone.
    m_console.clear();
    QVERIFY(longCall->play());
    QTest::qWait(300);
    QVERIFY(killServer());
    // The clip cannot reach its end without a server, so the player has to be released by the loss
    // itself.
    QTRY_VERIFY_WITH_TIMEOUT(!longCall->isPlaying(), 5000);
    QElapsedTimer refused;
    refused.start();
    QVERIFY(!tap->play());
    QVERIFY2(refused.elapsed() < 1000, qPrintable(QString::number(refused.elapsed())));

    QVERIFY(restartServer());
    // The last line must speak of the reopening, which holds for both of the wordings accepted
    // below.
    QTRY_VERIFY_WITH_TIMEOUT(SdlAudioDevice::open().isOutputOpen() && !outputLines().isEmpty()
                                 && outputLines().last().contains(QStringLiteral("reopened")), 5000);
    const QStringList lines = outputLines();
    // Depending on when the check runs, the loss and the return come together in one line, or as a
    // line with the reason followed by one for the reopening. No other sequence is accepted.
    QVERIFY2((lines.size() == 1 && lines[0] == QStringLiteral("  >>  audio output lost; reopened"))
                 || (lines.size() == 2 && lines[0].startsWith(QStringLiteral("  >>  audio output lost: "))
                     && lines[1] == QStringLiteral("  >>  audio output reopened")),
             qPrintable(lines.join(QLatin1Char('|'))));

    LoudspeakerRecording loudspeaker(m_dir.filePath(QStringLiteral("after-restart.raw")));
    QVERIFY(loudspeaker.start());
    // The very player that was refused a moment ago must sound again without being made anew.
    QVERIFY(tap->play());
    const auto* clip = static_cast<SdlAudioPlayer*>(tap.get())->clip().get();
    QTRY_VERIFY_WITH_TIMEOUT(!tap->isPlaying(), int(clip->seconds() * 1000) + 5000);
    QTest::qWait(300);
    const std::vector<int16_t> heard = loudspeaker.stop();
    const std::vector<int16_t> expected = firstChannel(*clip);
    const auto [first, last] = soundSpan(heard, 16);
    const auto [expectedFirst, expectedLast] = soundSpan(expected, 16);
    QVERIFY2(first >= 0, "nothing was heard after the restart");
    // Compares the lengths in samples: less than 441 apart, which is 0.01 s.
    QVERIFY2(std::abs(double(last - first - (expectedLast - expectedFirst))) / 44100 < 0.01,
             qPrintable(QStringLiteral("%1 of %2 samples").arg(last - first).arg(expectedLast - expectedFirst)));
    QCOMPARE(peakOf(heard), peakOf(expected));
}

// The audio server goes away during a recording: the stop returns at once with a complete file, and once
// the server is back the next recording records.
void AudioDevicesTest::serverRestartDuringRecording()
{
    const QString file = m_dir.filePath(QStringLiteral("restart.m4a"));
    SdlAudioRecorderFactory recorders;
    auto recorder = recordingInto(recorders, file);
    QVERIFY(recorder);
    // Gives the recording something to keep before the server disappears.
    QTest::qWait(300);
    QVERIFY(killServer());
    QTest::qWait(300);
    // No server is left to answer now, and the stop must still return within half a second.
    QVERIFY(stopsAtOnce(*recorder));
    QVERIFY(probe(file));

    QVERIFY(restartServer());
    // Waits for a stream at the new server, so the recorder must have connected again and not kept
    // the dead connection.
    auto next = recordingInto(recorders, file);
    QVERIFY(next);
    const float loudest = speakIntoTheMicrophone(*next);
    next->stop();
    QVERIFY2(loudest > -10.0f, qPrintable(QStringLiteral("loudest %1 dBFS").arg(loudest)));
    QVERIFY(holdsTheSpeech(file));
    QTRY_COMPARE_WITH_TIMEOUT(captureStreams(), 0, 1000);
    // The output lost with the server opens again at the next check.
    SdlAudioDevice::open().checkOutput();
    // This test has no session to make the regular check, hence the call by hand just before.
    QVERIFY(SdlAudioDevice::open().isOutputOpen());
}

// The child of runsMutedWithoutAnAudioServer: the whole audio stack with no server to talk to.
static int runWithoutAudioServer()
{
    SdlAudioDevice& device = SdlAudioDevice::open();
    SdlAudioPlayerFactory players;
    QString error;
    auto player = players.create(clipUrl(QStringLiteral("cat_call_16")), &error);
    // Each step needs the one before it; when the player could not be made, the rest is skipped
    // and 0 is reported.
    const bool played = player && player->prepareToPlay(&error) && player->play();
    QElapsedTimer waited;
    waited.start();
    while (player && player->isPlaying() && waited.elapsed() < 10000)
        QTest::qWait(20);
    // Also 0 when there is no player, so a clip that failed to load does not count as finished.
    const bool finished = player && !player->isPlaying();
    SdlAudioRecorderFactory recorders;
    const QString dir = qEnvironmentVariable("WHISKERLY_AUDIO_CHILD_DIR");
    auto recorder = recorders.create(QUrl::fromLocalFile(dir + QStringLiteral("/muted.m4a")), recordingSettings(), &error);
    const bool recorded = recorder && recorder->record();
    // -1 stands for no answer yet. Declared outside the block so that it outlives the session,
    // whose callback writes to it.
    std::atomic<int> granted{-1};
    {
        SdlAudioSession session;
        session.requestRecordPermission([&](bool answer) { granted.store(answer ? 1 : 0); });
        // The first half of the line; the second printf completes it once the answer has come. The
        // parent compares the whole line, so both formats must fit its expected text.
        std::printf("muted=%d played=%d finished=%d recorded=%d granted=", device.isMuted(), played, finished, recorded);
        // The clock has been running since the clip was started, so the 20 s cover both waits and
        // stay below the parent's limit of 30 s.
        while (granted.load() < 0 && waited.elapsed() < 20000)
            QTest::qWait(10);
        // Without an answer this prints -1, which the parent's comparison turns into a failure.
        std::printf("%d outputs=%d\n", granted.load(), int(session.currentRoute().outputs.size()));
    }
    std::fflush(stdout);
    return 0;
}

int main(int argc, char* argv[])
{
    // Made before the choice below because the children need an application object too, for their
    // waits and events.
    QGuiApplication app(argc, argv);
    // The two named children are looked for first: the last test asks merely whether the variable
    // is set and would catch them as well.
    if (qEnvironmentVariable("WHISKERLY_AUDIO_CHILD") == QLatin1String("writer"))
        return runWithoutWriterModule();
    if (qEnvironmentVariable("WHISKERLY_AUDIO_CHILD") == QLatin1String("killed"))
        return recordUntilKilled();
    if (qEnvironmentVariableIsSet("WHISKERLY_AUDIO_CHILD"))
        return runWithoutAudioServer();
    AudioDevicesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_audiodevices.moc"
