// How long from a player's "Play" until its first sample reaches the sound
// server's sink, for each of the three cue players, measured on a private
// PulseAudio null sink whose monitor is recorded. Also prints what a cue costs
// the calling (UI) thread and what "Open" costs for a long file.
//
//   bench_cue_latency [rounds] [--qsoundeffect] [--qmediaplayer]
//
// The options measure Qt's ready-made players the same way, for comparison
// (QMediaPlayer uses Qt's default media backend, GStreamer on Debian 12).
#include "../../tests/sound/PulseKit.h"
#include "SoundFixtures.h"
#include "WavWriter.h"
#include "app/Module1.h"
#include "media/AudioPlayer.h"
#include "media/Sound.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace {

// Keeps the event loop running for `ms` milliseconds instead of sleeping, so the players' queued
// Qt work still goes on while the bench waits between cue steps.
void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Processes events in slices of up to 10 ms until `ready` holds or `ms` have passed. It returns
// `ready()` once more at the end, so a condition that turns true right at the deadline still
// counts as met.
bool waitFor(const std::function<bool()>& ready, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!ready() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return ready();
}

// Notes when "Play" is handed to the player under test.
class TimedPlayer final : public MciPlayer {
public:
    explicit TimedPlayer(std::unique_ptr<MciPlayer> inner) : m_inner(std::move(inner)) {}
    void setFileName(const QString& path) override { m_inner->setFileName(path); }
    // Only Play is timed. `playNs` is stamped just before the inner call and is the point the
    // latency is measured from. The call's own duration goes to `playCallUs`, converted from
    // nanoseconds to microseconds by dividing by 1e3.
    bool command(const QString& name) override
    {
        if (name != QLatin1String("Play"))
            return m_inner->command(name);
        playNs = PulseKit::nowNs();
        const bool ok = m_inner->command(name);
        playCallUs.push_back((PulseKit::nowNs() - playNs) / 1e3);
        return ok;
    }
    // Stays -1 until the first Play. Each later Play overwrites it, so it must be read right after
    // the PlayCue that made it.
    qint64 playNs = -1;
    std::vector<double> playCallUs;

private:
    std::unique_ptr<MciPlayer> m_inner;
};

// One of Qt's ready-made players behind the cue steps: Open loads the file
// (and says whether it could), Play plays it, Close stops it.
class QtReadyPlayer : public MciPlayer {
public:
    void setFileName(const QString& path) override { m_path = path; }
    // Only Open reports failure, through `load`. Play, Close and any other name return true
    // whatever happens.
    bool command(const QString& name) override
    {
        if (name == QLatin1String("Open"))
            return load(QUrl::fromLocalFile(m_path));
        if (name == QLatin1String("Play"))
            play();
        if (name == QLatin1String("Close"))
            stop();
        return true;
    }

protected:
    virtual bool load(const QUrl& file) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;

private:
    QString m_path;
};

class SoundEffectPlayer final : public QtReadyPlayer {
public:
    explicit SoundEffectPlayer(const QAudioDevice& device) { m_effect.setAudioDevice(device); }

private:
    // Waits up to 3 s for the status to leave Loading, then succeeds only on Ready. An error
    // status, or still loading at the time-out, gives false.
    bool load(const QUrl& file) override
    {
        m_effect.setSource(file);
        return waitFor([&] { return m_effect.status() != QSoundEffect::Loading; }, 3000)
            && m_effect.status() == QSoundEffect::Ready;
    }
    void play() override { m_effect.play(); }
    void stop() override { m_effect.stop(); }

    QSoundEffect m_effect;
};

class MediaPlayerPlayer final : public QtReadyPlayer {
public:
    explicit MediaPlayerPlayer(const QAudioDevice& device) : m_output(device) { m_player.setAudioOutput(&m_output); }

private:
    // Succeeds only once the status reaches LoadedMedia. Any other outcome, an unreadable file
    // included, waits out the full 3 s and gives false.
    bool load(const QUrl& file) override
    {
        m_player.setSource(file);
        return waitFor([&] { return m_player.mediaStatus() == QMediaPlayer::LoadedMedia; }, 3000);
    }
    void play() override { m_player.play(); }
    void stop() override { m_player.stop(); }

    // Declared before `m_player`, so it is built before, and destroyed after, the player that
    // holds its address.
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

struct Stats {
    double median = 0, max = 0;
};

// Sorts a copy. For an even count the median is the upper middle: {1, 2, 3, 4} gives index 2, that
// is 3. An empty vector gives zeros.
Stats stats(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 20;
    QString backend = QStringLiteral("AudioPlayer");
    // The last backend option wins. Any positive integer sets the rounds, and other words read as
    // 0 and are ignored.
    for (const QString& a : app.arguments().mid(1)) {
        if (a == QLatin1String("--qsoundeffect"))
            backend = QStringLiteral("QSoundEffect");
        else if (a == QLatin1String("--qmediaplayer"))
            backend = QStringLiteral("QMediaPlayer");
        else if (a.toInt() > 0)
            rounds = a.toInt();
    }

    if (!PulseKit::serverReachable()) {
        std::fprintf(stderr, "bench_cue_latency: no PulseAudio server answers; run scripts/pulse-null-sink\n");
        return 1;
    }
    // The process id in the name keeps two benches running at once from sharing a sink.
    const QString sinkName = QStringLiteral("poko_bench_%1").arg(QCoreApplication::applicationPid());
    PulseKit::NullSink sink(sinkName);
    if (!sink.ok()) {
        std::fprintf(stderr, "bench_cue_latency: could not load module-null-sink\n");
        return 1;
    }
    QAudioDevice device;
    // Re-reads Qt's output list until a device whose id equals the sink name appears, for up to 15
    // s. If it is listed more than once, the last match is used.
    const bool listed = waitFor([&] {
        for (const QAudioDevice& d : QMediaDevices::audioOutputs())
            if (d.id() == sinkName.toUtf8())
                device = d;
        return !device.isNull();
    }, 15000);
    if (!listed) {
        std::fprintf(stderr, "bench_cue_latency: Qt does not list the null sink\n");
        return 1;
    }

    QTemporaryDir dir;
    // The cue files below are written where `Module1::NativePath` places them under this folder.
    Module1::AppDir = Module1::DirWithSeparator(dir.path());
    QDir().mkpath(Module1::AppDir + QStringLiteral("sound"));
    // A 16-bit mono cue at 44.1 kHz. The tone's channel count and rate are taken from `cueFormat`,
    // so the samples match the header.
    const wav::Format cueFormat{wav::Pcm, wav::Pcm, 16, 1, 44100};
    wav::writeFile(Module1::AppDir + Module1::NativePath(CueFile::Don),
                   wav::encode(cueFormat, SoundFixtures::tone(1000, 0.2, cueFormat.rate, 1, 0.5)));
    // A long background loop as users drop in: 20 s, 16-bit stereo.
    const wav::Format longFormat{wav::Pcm, wav::Pcm, 16, 2, 44100};
    const QString longFile = Module1::AppDir + Module1::NativePath(CueFile::Omo);
    wav::writeFile(longFile, wav::encode(longFormat, SoundFixtures::tone(300, 20, longFormat.rate, 2, 0.2)));

    PulseKit::MonitorRecorder recorder;
    recorder.start(sink.monitor());
    // The monitor must already deliver data before the first Play, or the first cues would have no
    // recorded samples to be found in. The wait is bounded at 20 s.
    if (!recorder.waitUntilFlowing(300, 20000)) {
        std::fprintf(stderr, "bench_cue_latency: the null sink's monitor delivers nothing\n");
        return 1;
    }

    // Without an option, the program's own AudioPlayer is used, pointed at the null sink by its
    // device id.
    auto make = [&]() -> std::unique_ptr<MciPlayer> {
        if (backend == QLatin1String("QSoundEffect"))
            return std::make_unique<SoundEffectPlayer>(device);
        if (backend == QLatin1String("QMediaPlayer"))
            return std::make_unique<MediaPlayerPlayer>(device);
        return std::make_unique<AudioPlayer>(device.id());
    };
    std::vector<std::unique_ptr<TimedPlayer>> players;
    for (int i = 0; i < 3; ++i)
        players.push_back(std::make_unique<TimedPlayer>(make()));

    struct Cue {
        int player;
        int round;
        qint64 playNs;
    };
    std::vector<Cue> cues;
    std::vector<double> callMs;
    // Cues go round-robin over the three players. Each gets 300 ms before Close and then 150 ms of
    // quiet, so one sound does not run into the next cue's window. That is 1350 ms per round,
    // about 27 s for the default 20 rounds.
    for (int r = 0; r < rounds; ++r) {
        for (int p = 0; p < 3; ++p) {
            QElapsedTimer t;
            t.start();
            PlayCue(*players[size_t(p)], CueFile::Don);
            // Times the whole PlayCue on this thread, everything it does besides Play included.
            // `playCallUs` covers Play alone.
            callMs.push_back(t.nsecsElapsed() / 1e6);
            // Read now, because the player's next Play will overwrite it.
            cues.push_back({p, r, players[size_t(p)]->playNs});
            spin(300);
            ClosePlayer(*players[size_t(p)]);
            spin(150);
        }
    }
    // The extra 200 ms lets the last cue's sound reach the monitor before recording stops.
    spin(200);
    recorder.stop();

    const std::vector<float> samples = recorder.samples();
    std::vector<double> latency[3], all;
    std::vector<double> first;
    int missed = 0;
    for (const Cue& c : cues) {
        // Starts at the first sample recorded after Play and skips silence until a sample's
        // magnitude reaches 0.05. `arrivalNs` then gives when that sample reached the sink.
        qint64 i = recorder.firstSampleAfter(c.playNs);
        while (i < qint64(samples.size()) && std::abs(samples[size_t(i)]) < 0.05f)
            ++i;
        const qint64 arrived = i < qint64(samples.size()) ? recorder.arrivalNs(i) : -1;
        // A cue not heard within its 300 ms window counts as missed.
        if (arrived < 0 || arrived - c.playNs > 300'000'000) {
            ++missed;
            continue;
        }
        const double ms = (arrived - c.playNs) / 1e6;
        (c.round == 0 ? first : latency[c.player]).push_back(ms);
        if (c.round > 0)
            all.push_back(ms);
    }

    std::printf("backend %s: Play -> first sample at the null sink, ms (monitor chunks of 5 ms)\n",
                qPrintable(backend));
    for (int p = 0; p < 3; ++p) {
        const Stats s = stats(latency[p]);
        std::printf("  player %d: median %6.1f  max %6.1f  (%zu cues)\n", p + 1, s.median, s.max, latency[p].size());
    }
    const Stats s = stats(all), f = stats(first);
    std::printf("  all:      median %6.1f  max %6.1f  (target <= 60)\n", s.median, s.max);
    std::printf("  first cue of each player: median %6.1f  max %6.1f\n", f.median, f.max);
    std::printf("  missed cues: %d of %zu\n", missed, cues.size());
    const Stats call = stats(callMs);
    std::printf("PlayCue on the calling thread, ms: median %.2f  max %.2f\n", call.median, call.max);
    std::vector<double> playUs;
    for (const auto& p : players)
        playUs.insert(playUs.end(), p->playCallUs.begin(), p->playCallUs.end());
    const Stats play = stats(playUs);
    std::printf("\"Play\" alone, us: median %.1f  max %.1f\n", play.median, play.max);

    // Only the program's own player gets this timing: one Open from a fresh player, then Close and
    // an Open of the same 20 s file again.
    if (backend == QLatin1String("AudioPlayer")) {
        AudioPlayer player(device.id());
        player.setFileName(longFile);
        QElapsedTimer t;
        t.start();
        player.command(QStringLiteral("Open"));
        const double cold = t.nsecsElapsed() / 1e6;
        player.command(QStringLiteral("Close"));
        t.restart();
        player.command(QStringLiteral("Open"));
        const double warm = t.nsecsElapsed() / 1e6;
        std::printf("Open of a 20 s 16-bit stereo WAV, ms: first %.2f  again %.2f\n", cold, warm);
    }
    // Exits with 2 when any cue was missed. Set-up failures earlier return 1.
    return missed == 0 ? 0 : 2;
}
