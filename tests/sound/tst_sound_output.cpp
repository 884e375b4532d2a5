// Real sound: a whole play's cues on three real players, recorded from a
// PulseAudio null sink and checked tone by tone.
#include "CueTones.h"
#include "PulseKit.h"
#include "app/Module1.h"
#include "app/PictureCounts.h"
#include "media/AudioPlayer.h"
#include "media/Sound.h"
#include "roulette/Play.h"
#include "FakeSlot.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// When the cues of a play with countdown 2 are sounded, ms from the spin's start.
constexpr int StopAt = 400;
constexpr int DonAt = StopAt + 1000;
constexpr int FanAt = StopAt + 2000;

// The slot screen as the play logic sees it, with three real players.
struct PlayersSlot final : SlotPort {
    MciPlayer* players[3];
    FakePictureHolder big;
    std::array<FakePictureHolder, 4> corners;
    std::array<FakePictureHolder, Module1::PicturesPerFolder> top;
    PictureHolder& bigPicture() override { return big; }
    PictureHolder& corner(int i) override { return corners[size_t(i)]; }
    PictureHolder& topRow(int i) override { return top[size_t(i)]; }
    void showDecorations() override {}
    void setTimerInterval(int) override {}
    void setTimerEnabled(bool) override {}
    MciPlayer& player(int number) override { return *players[number - 1]; }
    bool isErased(qint16) override { return false; }
};

// A whole play with countdown 2, run by the play logic itself: the start
// (start and omo cues), spin ticks, the stop, a countdown tick with the drum
// and the last one with the fanfare and omo ended. The test drives the
// timer's ticks; `waitUntil(ms)` returns at `ms` after the start.
void playWholePlay(MciPlayer& p1, MciPlayer& p2, MciPlayer& p3, const std::function<void(int ms)>& waitUntil)
{
    using namespace Module1;
    RangeFirst = 0;
    RangeLast = 9;
    CountdownSteps = 2;
    PictureDir = AppDir; // no pictures here: every tick's picture falls back, harmlessly
    PlayersSlot slot;
    slot.players[0] = &p1;
    slot.players[1] = &p2;
    slot.players[2] = &p3;
    ClockRandom random;
    Play play(slot, random);
    play.reset();
    play.startButton();
    for (int at = 50; at < StopAt; at += 50) {
        waitUntil(at);
        play.tick();
    }
    waitUntil(StopAt);
    play.stopButton();
    waitUntil(DonAt);
    play.tick();
    waitUntil(FanAt);
    play.tick();
    QCOMPARE(play.PlayState, qint16(Idle));
}

constexpr int FrameMs = 20;

// Which 20 ms frames of the recording hold a cue's tone.
struct Track {
    QString name;
    std::vector<bool> on;

    int first() const
    {
        for (size_t i = 0; i < on.size(); ++i)
            if (on[i])
                return int(i);
        return -1;
    }
    int last() const
    {
        for (size_t i = on.size(); i-- > 0;)
            if (on[i])
                return int(i);
        return -1;
    }
    int count(int from, int to) const
    {
        int n = 0;
        for (int i = std::max(from, 0); i <= to && i < int(on.size()); ++i)
            n += on[size_t(i)];
        return n;
    }
    // Separate stretches of sound, bridging gaps of up to two frames.
    int runs() const
    {
        int n = 0, gap = 3;
        for (bool b : on) {
            if (b && gap > 2)
                ++n;
            gap = b ? 0 : gap + 1;
        }
        return n;
    }
};

QString ms(int frames)
{
    return QString::number(frames * FrameMs) + QStringLiteral(" ms");
}

} // namespace

class TestSoundOutput : public QObject {
    Q_OBJECT
private slots:
    void wholePlayIsHeard();
};

// Plays the drum on `player` and waits until the monitor has heard it and
// then heard silence again.
static bool drumHeardToItsEnd(MciPlayer& player, PulseKit::MonitorRecorder& recorder)
{
    const CueTone& don = cueTones()[3];
    const int frame = recorder.rate() * FrameMs / 1000;
    const qint64 from = recorder.sampleCount();
    const auto lastFrameHasDrum = [&] {
        const std::vector<float> last = recorder.lastSamples(frame);
        if (recorder.sampleCount() < from + frame || qint64(last.size()) < frame)
            return std::optional<bool>();
        return std::optional<bool>(PulseKit::toneLevel(last.data(), frame, don.hz, recorder.rate()) > 0.05);
    };
    PlayCue(player, don.file);
    QElapsedTimer clock;
    clock.start();
    bool heard = false;
    while (clock.elapsed() < 20000) {
        QTest::qWait(FrameMs);
        const std::optional<bool> drum = lastFrameHasDrum();
        if (!drum)
            continue;
        if (*drum)
            heard = true;
        else if (heard)
            return true;
    }
    return false;
}

void TestSoundOutput::wholePlayIsHeard()
{
    if (!PulseKit::serverReachable())
        QSKIP("No PulseAudio server reachable (pactl info failed): run scripts/pulse-null-sink first");

    // Our own sink: other programs on the machine may play into the shared one.
    const QString sinkName = QStringLiteral("poko_test_%1").arg(QCoreApplication::applicationPid());
    PulseKit::NullSink sink(sinkName);
    QVERIFY2(sink.ok(), "could not load module-null-sink");
    const QByteArray sinkId = sinkName.toUtf8();

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Module1::AppDir = Module1::DirWithSeparator(dir.path());
    const double amplitude = 0.2;
    QVERIFY(writeCueFiles(Module1::AppDir, amplitude));

    PulseKit::MonitorRecorder recorder;
    recorder.start(sink.monitor());
    QVERIFY2(recorder.waitUntilFlowing(300, 20000), "the null sink's monitor delivers nothing");

    SetPlayerFactory([sinkId] { return std::make_unique<AudioPlayer>(sinkId); });
    auto p1 = MakePlayer(), p2 = MakePlayer(), p3 = MakePlayer();
    SetPlayerFactory({});
    // A process's first sound connects to the server, which on a busy machine
    // took longer than the start cue lasts before the stop cue replaced it.
    // The game makes its players when the slot screen loads, long before the
    // first すたーと; so here the drum plays to its end first, and the play
    // below measures the cues, not the connection.
    QVERIFY2(drumHeardToItsEnd(*p3, recorder), "the warm-up drum did not sound and end");
    const qint64 firstSample = recorder.sampleCount();
    QElapsedTimer clock;
    clock.start();
    playWholePlay(*p1, *p2, *p3, [&](int at) {
        while (clock.elapsed() < at)
            QTest::qWait(int(std::min<qint64>(5, at - clock.elapsed())));
    });
    // The fanfare's length and a margin for a busy machine.
    const int fanMs = int(cueTones().back().seconds * 1000);
    QTest::qWait(fanMs + 800);
    recorder.stop();
    QVERIFY(!recorder.failed());
    p1.reset();
    p2.reset();
    p3.reset();

    // Tone of each cue per frame.
    const std::vector<float> all = recorder.samples();
    const int frame = recorder.rate() * FrameMs / 1000;
    const qint64 frames = (qint64(all.size()) - firstSample) / frame;
    QVERIFY(frames * FrameMs > FanAt + fanMs);
    std::map<QString, Track> tracks;
    for (const CueTone& t : cueTones()) {
        Track& track = tracks[QLatin1String(t.name)];
        track.name = QLatin1String(t.name);
        for (qint64 f = 0; f < frames; ++f)
            track.on.push_back(PulseKit::toneLevel(all.data() + firstSample + f * frame, frame, t.hz, recorder.rate())
                               > amplitude / 3);
    }
    const Track &start = tracks["start"], &omo = tracks["omo"], &stop = tracks["stop"], &don = tracks["don"],
                &fan = tracks["fan"];
    QString timeline;
    for (const auto& [name, t] : tracks)
        timeline += QStringLiteral("%1 %2..%3 ").arg(name, ms(t.first()), ms(t.last()));
    qInfo("%s", qPrintable(timeline));

    // Each cue sounded, once, in the order of the play.
    for (const auto& [name, t] : tracks) {
        QVERIFY2(t.first() >= 0, qPrintable(name + " never sounded"));
        QVERIFY2(t.runs() == 1, qPrintable(name + " sounded more than once or with gaps"));
    }
    // On a busy machine a cue may come a few hundred ms late (the sound
    // server itself may not run for that long); the order never changes.
    const int slack = 500 / FrameMs;
    QVERIFY2(std::abs(start.first() - omo.first()) <= slack, "start and omo must begin together");
    QVERIFY(start.first() < stop.first() && stop.first() < don.first() && don.first() < fan.first());
    QVERIFY2(std::abs(stop.first() - start.first() - StopAt / FrameMs) <= slack, qPrintable(timeline));
    QVERIFY2(std::abs(don.first() - stop.first() - (DonAt - StopAt) / FrameMs) <= slack, qPrintable(timeline));
    QVERIFY2(std::abs(fan.first() - stop.first() - (FanAt - StopAt) / FrameMs) <= slack, qPrintable(timeline));

    // The stop cue cuts the start cue on the same player.
    QVERIFY2(start.last() <= stop.first() + 1, qPrintable(timeline));
    // Start, stop and the drum sound over omo; omo runs without a break until
    // the fanfare and ends with it.
    QVERIFY(start.count(omo.first(), omo.last()) > 0);
    QVERIFY(stop.count(omo.first(), omo.last()) > 0);
    QVERIFY(don.count(omo.first(), omo.last()) > 0);
    QVERIFY2(omo.last() >= fan.first() - 100 / FrameMs, qPrintable(timeline));
    QVERIFY2(omo.last() <= fan.first() + 150 / FrameMs, "omo must end at the finish");
    const int omoSpan = fan.first() - omo.first();
    QVERIFY2(omo.count(omo.first(), fan.first() - 1) >= omoSpan - 2, "omo broke off before the finish");

    // Every file plays from its start to its end (start excepted: it was cut).
    for (const CueTone& t : cueTones()) {
        if (t.file == CueFile::Start || t.file == CueFile::Omo)
            continue;
        const Track& track = tracks[QLatin1String(t.name)];
        const int heard = track.last() - track.first() + 1;
        const int want = int(t.seconds * 1000) / FrameMs;
        QVERIFY2(std::abs(heard - want) <= 3, qPrintable(QStringLiteral("%1 lasted %2, want %3").arg(track.name, ms(heard), ms(want))));
    }
}

QTEST_GUILESS_MAIN(TestSoundOutput)
#include "tst_sound_output.moc"
