/*
 * Tests the wave player: how TepWavePlayer options map to sound call flags, that Play wraps the
 * sound call in the beforePlay and afterPlay signals, what destruction and wave assignment do,
 * saving and loading TepWave data, and the multimedia playback function. SoundCallRecorder swaps
 * the global sound hook through SetSoundCall, so calls are recorded rather than played, and puts
 * the previous hook back when it goes out of scope. ToneWave builds a complete wave file in memory
 * for the file and playback tests; the playback test skips when the machine has no audio output.
 */
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>

#include "wavctrl.h"

using tidora::TepWave;
using tidora::TepWavePlayer;

namespace {

using Opts = TepWavePlayer::TepWavePlayOpts;

// Records the sound calls instead of playing them, for as long as it lives.
class SoundCallRecorder {
public:
    explicit SoundCallRecorder(QStringList* events = nullptr) : m_events(events) {
        // SetSoundCall returns the hook it replaces, kept for the destructor; the recording hook
        // always reports success.
        m_previous = tidora::SetSoundCall([this](const QByteArray& wave, unsigned flags) {
            calls.append({wave, flags});
            if (m_events != nullptr) {
                *m_events << "sound";
            }
            return true;
        });
    }
    ~SoundCallRecorder() { tidora::SetSoundCall(m_previous); }

    QList<QPair<QByteArray, unsigned>> calls;

private:
    // An optional log shared with the test's signal handlers, so the sound call's place between
    // them can be checked.
    QStringList* m_events;
    tidora::SoundCall m_previous;
};

// Writes the low `bytes` bytes of value, least significant first: 0x1234 with 2 bytes gives 0x34,
// then 0x12.
void AppendLe(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.append(char((value >> (8 * i)) & 0xff));
    }
}

// A short 16-bit mono sine tone as a complete wave file.
QByteArray ToneWave(int milliseconds) {
    constexpr int kRate = 22050;
    // At 22050 Hz, 20 ms gives 441 samples, that is 882 bytes of PCM.
    const int samples = kRate * milliseconds / 1000;
    QByteArray pcm;
    for (int i = 0; i < samples; ++i) {
        const double value = std::sin(2 * M_PI * 440.0 * i / kRate) * 8000;
        AppendLe(pcm, quint32(qint16(value)), 2);
    }
    QByteArray wave("RIFF");
    // The RIFF size counts everything after this field: 4 bytes of WAVE, the 24-byte fmt chunk and
    // the 8-byte data header make 36, plus the samples.
    AppendLe(wave, 36 + pcm.size(), 4);
    wave += "WAVEfmt ";
    AppendLe(wave, 16, 4);
    AppendLe(wave, 1, 2);  // PCM
    AppendLe(wave, 1, 2);  // mono
    AppendLe(wave, kRate, 4);
    // Byte rate and block align follow from 2 bytes per sample in mono 16-bit.
    AppendLe(wave, kRate * 2, 4);
    AppendLe(wave, 2, 2);
    AppendLe(wave, 16, 2);
    wave += "data";
    AppendLe(wave, pcm.size(), 4);
    return wave + pcm;
}

}  // namespace

class TestWavePlayer : public QObject {
    Q_OBJECT

private slots:
    void playFlags_data();
    void playFlags();
    void playSurroundsSoundWithNotifications_data();
    void playSurroundsSoundWithNotifications();
    void destroyingPlayerStopsSound();
    void assigningWaveCopies();
    void waveRoundTripsThroughFile();
    void multimediaRejectsDataThatIsNoWave();
    void multimediaPlaysWave();
};

void TestWavePlayer::playFlags_data() {
    QTest::addColumn<Opts>("options");
    QTest::addColumn<unsigned>("flags");
    // clang-format off
    QTest::newRow("default")      << Opts(TepWavePlayer::wpoSync)       << 4u;
    // An empty option set gives the same 4 as wpoSync, and each other option adds one bit: async
    // 1, no default 2, loop 8, no stop 16, so all together make 31.
    QTest::newRow("none")         << Opts()                             << 4u;
    QTest::newRow("async")        << Opts(TepWavePlayer::wpoAsync)      << 5u;
    QTest::newRow("no default")   << Opts(TepWavePlayer::wpoNoDefault)  << 6u;
    QTest::newRow("loop")         << Opts(TepWavePlayer::wpoLoop)       << 12u;
    QTest::newRow("no stop")      << Opts(TepWavePlayer::wpoNoStop)     << 20u;
    QTest::newRow("all")          << (TepWavePlayer::wpoSync | TepWavePlayer::wpoAsync |
                                      TepWavePlayer::wpoNoDefault | TepWavePlayer::wpoLoop |
                                      TepWavePlayer::wpoNoStop)         << 31u;
    // clang-format on
}

void TestWavePlayer::playFlags() {
    QFETCH(Opts, options);
    QTEST(tidora::PlayFlags(options), "flags");
}

void TestWavePlayer::playSurroundsSoundWithNotifications_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("enabled") << true << QStringList{"before", "sound", "after"};
    QTest::newRow("disabled") << false << QStringList{"before", "after"};
}

void TestWavePlayer::playSurroundsSoundWithNotifications() {
    QFETCH(bool, enabled);
    QStringList events;
    SoundCallRecorder recorder(&events);
    TepWavePlayer player;
    QVERIFY(player.enabled());
    QCOMPARE(player.options(), Opts(TepWavePlayer::wpoSync));
    player.setEnabled(enabled);
    player.setOptions(TepWavePlayer::wpoAsync | TepWavePlayer::wpoLoop);
    // The recorder never plays it, so these bytes need not be a valid wave.
    player.wave()->setData("RIFF....WAVE");
    connect(&player, &TepWavePlayer::beforePlay, [&] { events << "before"; });
    connect(&player, &TepWavePlayer::afterPlay, [&] { events << "after"; });
    player.Play();
    QTEST(events, "events");
    if (enabled) {
        QCOMPARE(recorder.calls.first().first, QByteArray("RIFF....WAVE"));
        // The player passes its options as flags: async and loop add 1 and 8 to the 4 that is
        // always set.
        QCOMPARE(recorder.calls.first().second, 4u | 1u | 8u);
    }
}

void TestWavePlayer::destroyingPlayerStopsSound() {
    SoundCallRecorder recorder;
    {
        TepWavePlayer player;
        player.wave()->setData("RIFF....WAVE");
    }
    // Destroying the player makes exactly one sound call, with empty data.
    QCOMPARE(recorder.calls.size(), 1);
    QVERIFY(recorder.calls.first().first.isEmpty());
}

void TestWavePlayer::assigningWaveCopies() {
    TepWave source;
    source.setData("first");
    TepWavePlayer player;
    QSignalSpy changed(player.wave(), &TepWave::changed);
    // setWave copies the data: the later change to source does not reach the player, whose wave
    // reports one change.
    player.setWave(source);
    source.setData("second");
    QCOMPARE(player.wave()->data(), QByteArray("first"));
    QCOMPARE(changed.size(), 1);
}

void TestWavePlayer::waveRoundTripsThroughFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("tone.wav");
    TepWave wave;
    wave.setData(ToneWave(20));
    QVERIFY(wave.SaveToFile(path));
    TepWave loaded;
    QSignalSpy changed(&loaded, &TepWave::changed);
    QVERIFY(loaded.LoadFromFile(path));
    QCOMPARE(loaded.data(), wave.data());
    QCOMPARE(changed.size(), 1);
    // A failed load returns false and keeps the data loaded before.
    QVERIFY(!loaded.LoadFromFile(dir.filePath("missing.wav")));
    QCOMPARE(loaded.data(), wave.data());
}

void TestWavePlayer::multimediaRejectsDataThatIsNoWave() {
    QVERIFY(!tidora::MultimediaPlayWaveSound("not a wave at all",
                                             tidora::kSndMemory | tidora::kSndNoDefault));
    // Data that is not a wave is rejected, while empty data with no flags succeeds.
    QVERIFY(tidora::MultimediaPlayWaveSound({}, 0));
}

void TestWavePlayer::multimediaPlaysWave() {
    if (QMediaDevices::audioOutputs().isEmpty()) {
        QSKIP("no audio output on this machine");
    }
    // A synchronous sound holds the caller while it plays. How long exactly depends on the
    // audio system's buffering, so only check that it waited at all.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(tidora::MultimediaPlayWaveSound(ToneWave(300), tidora::kSndMemory));
    QVERIFY(clock.elapsed() >= 100);

    // An asynchronous start returns success; the kSndNoStop call right after it is expected to
    // fail, and the final empty call with no flags to succeed.
    QVERIFY(tidora::MultimediaPlayWaveSound(ToneWave(300), tidora::kSndMemory | tidora::kSndAsync));
    QVERIFY(
        !tidora::MultimediaPlayWaveSound(ToneWave(300), tidora::kSndMemory | tidora::kSndNoStop));
    QVERIFY(tidora::MultimediaPlayWaveSound({}, 0));
}

QTEST_MAIN(TestWavePlayer)
#include "TestWavePlayer.moc"
