// The real program, ended every way it can end while its cues play, and
// played through a sound server that dies, comes back, never was, or stops
// answering for a while. Each case runs on an X server and a PulseAudio
// server of its own (the shared ones are never touched) and is driven by
// real clicks. POKO_END_ROUNDS repeats every case (scripts/sound-exit-repeat).
#include "CueTones.h"
#include "ProgramKit.h"
#include "PulseKit.h"

#include <QStandardPaths>
#include <QtTest>
#include <optional>

using namespace ProgramKit;

namespace {

int rounds()
{
    return std::max(1, qEnvironmentVariableIntValue("POKO_END_ROUNDS"));
}

// Lines the program wrote to stderr, for the failure message.
QString stderrLines(const Game& game)
{
    return QString::fromUtf8(game.stderrText()).trimmed();
}

int lineCount(const QString& text)
{
    return text.isEmpty() ? 0 : int(text.count(QLatin1Char('\n'))) + 1;
}

// Whether a tone sounded in some 20 ms frame of the recording from sample `from` on.
bool toneHeard(const std::vector<float>& rec, qint64 from, double hz, int rate)
{
    const int frame = rate / 50;
    for (qint64 i = from; i + frame <= qint64(rec.size()); i += frame / 2)
        if (PulseKit::toneLevel(rec.data() + i, frame, hz, rate) > 0.05)
            return true;
    return false;
}

double toneHz(const char* name)
{
    for (const CueTone& t : cueTones())
        if (qstrcmp(t.name, name) == 0)
            return t.hz;
    return 0;
}

// Starts the game (tone-coded cues in its sound folder) and a spin.
bool startSpin(Game& game, PrivateX& x, qulonglong* slotWindow)
{
    if (!writeCueFiles(game.folder()) || !game.start())
        return false;
    qulonglong menu = game.window(MenuWidth);
    // On a machine shared with other containers an X server elsewhere may
    // take the display's abstract socket after we checked it; then the game
    // cannot connect: another X server, another display.
    for (int retry = 0; !menu && retry < 3 && game.waitForEnd(0)
         && game.stderrText().contains("could not connect to display"); ++retry) {
        x.kill();
        if (!x.start())
            return false;
        game.setDisplay(x.display());
        if (!game.start())
            return false;
        menu = game.window(MenuWidth);
    }
    if (!menu) {
        qWarning("no menu; the program %s; stderr: %s", game.waitForEnd(0) ? "ended" : "runs", game.stderrText().constData());
        return false;
    }
    // A click that comes while a window is still being mapped may be lost:
    // click again until the next screen shows.
    qulonglong slot = 0;
    waitFor([&] { return game.click(menu, MenuSlot) && (slot = game.window(SlotWidth, 1000)) != 0; }, 15000);
    if (!slot) {
        qWarning("no slot screen; the program %s; stderr: %s", game.waitForEnd(0) ? "ended" : "runs",
                 game.stderrText().constData());
        if (qEnvironmentVariableIsSet("POKO_END_DEBUG"))
            QProcess::execute(QStringLiteral("gdb"), {QStringLiteral("-batch"), QStringLiteral("-p"), QString::number(game.pid()),
                                                      QStringLiteral("-ex"), QStringLiteral("thread apply all bt 12")});
        return false;
    }
    sleepMs(300);
    if (!game.click(slot, SlotStart))
        return false;
    if (slotWindow)
        *slotWindow = slot;
    // The start cue and the background loop are playing now.
    sleepMs(400);
    return true;
}

// A copy of the game on an X server of its own, playing through `pulse`,
// with a spin started.
struct SpinningCopy {
    PrivateX x;
    std::optional<Game> game;
    qulonglong slot = 0;

    // startingPulse: the sound server is started first (else it is already
    // running, or left absent on purpose). What went wrong, or nothing.
    QString start(PrivatePulse& pulse, bool startingPulse)
    {
        if (startingPulse && !pulse.start())
            return QStringLiteral("a private PulseAudio server did not start");
        if (!x.start())
            return QStringLiteral("a private X server did not start");
        QProcessEnvironment env = pulse.clientEnv();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        game.emplace(QStringLiteral(POKO_PORTABLE_DIR), env);
        if (!startSpin(*game, x, &slot))
            return QStringLiteral("could not start a spin");
        return {};
    }
};

} // namespace

class TestProgramEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void endings_data();
    void endings();
    void soundServerFaults_data();
    void soundServerFaults();

private:
    // おしまい then 終了: the play is over and the program still answers.
    void backToMenuAndEnd(Game& game, qulonglong slot);
};

void TestProgramEnd::initTestCase()
{
    for (const char* tool : {"Xvfb", "xdotool", "pulseaudio", "pactl", "parec"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/packages.txt)").arg(QLatin1String(tool))));
    QVERIFY2(QFile::exists(QStringLiteral(POKO_PORTABLE_DIR "/pokopoko")), "the portable folder is not laid out");
}

void TestProgramEnd::backToMenuAndEnd(Game& game, qulonglong slot)
{
    QVERIFY2(game.click(slot, SlotBack),
             qPrintable(QStringLiteral("no slot screen to click; the program %1 (%2)")
                            .arg(game.waitForEnd(0) ? QStringLiteral("ended") : QStringLiteral("runs"))
                            .arg(game.code())));
    const qulonglong menu = game.window(MenuWidth);
    QVERIFY2(menu, "the menu did not come back: the program hangs or died");
    // A click that comes while the menu is still being mapped may be lost;
    // another click on 終了 is harmless.
    QVERIFY2(waitFor([&] { return (game.click(menu, MenuEnd) && game.waitForEnd(500)) || game.waitForEnd(0); }, 10000),
             "終了 did not end the program");
    QVERIFY(!game.crashed());
    QCOMPARE(game.code(), 0);
}

void TestProgramEnd::endings_data()
{
    QTest::addColumn<QString>("how");
    // Ended while the cues play; how it must end: the exit status, or the
    // signal that ended it (a signal that dumps no core).
    for (const char* how : {"終了", "SIGTERM", "SIGINT", "SIGHUP", "X server gone", "two copies"})
        QTest::newRow(how) << QString::fromUtf8(how);
}

void TestProgramEnd::endings()
{
    QFETCH(QString, how);
    for (int round = 0; round < rounds(); ++round) {
        PrivatePulse pulse;
        SpinningCopy copy;
        const QString failed = copy.start(pulse, true);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        Game& game = *copy.game;

        if (how == QStringLiteral("終了")) {
            backToMenuAndEnd(game, copy.slot);
        } else if (how.startsWith(QStringLiteral("SIG"))) {
            const int sig = how == QStringLiteral("SIGTERM") ? SIGTERM : how == QStringLiteral("SIGINT") ? SIGINT : SIGHUP;
            game.signal(sig);
            QVERIFY2(game.waitForEnd(10000), "the program did not end on the signal");
            // Ended by the very signal: no abort, no core dump.
            QVERIFY(game.crashed());
            QCOMPARE(game.code(), sig);
        } else if (how == QStringLiteral("X server gone")) {
            copy.x.kill();
            QVERIFY2(game.waitForEnd(10000), "the program hangs after its X server went away");
            QVERIFY2(!game.crashed(), qPrintable(QStringLiteral("killed by signal %1").arg(game.code())));
            QCOMPARE(game.code(), 1);
        } else {
            // The second copy on a display of its own (its windows never
            // cover the first's), playing on the same sound server.
            SpinningCopy second;
            const QString secondFailed = second.start(pulse, false);
            QVERIFY2(secondFailed.isEmpty(), qPrintable(QStringLiteral("the second copy: ") + secondFailed));
            backToMenuAndEnd(*second.game, second.slot);
            QVERIFY2(lineCount(stderrLines(*second.game)) <= 1, qPrintable(stderrLines(*second.game)));
            backToMenuAndEnd(game, copy.slot);
        }
        QVERIFY2(lineCount(stderrLines(game)) <= 1, qPrintable(stderrLines(game)));
    }
}

void TestProgramEnd::soundServerFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("soundsAfter");   // cues must sound after the fault
    QTest::newRow("killed during a spin") << QStringLiteral("killed") << false;
    QTest::newRow("killed, then restarted") << QStringLiteral("restarted") << true;
    QTest::newRow("never there") << QStringLiteral("absent") << false;
    QTest::newRow("answering slowly") << QStringLiteral("slow") << true;
}

void TestProgramEnd::soundServerFaults()
{
    QFETCH(QString, fault);
    QFETCH(bool, soundsAfter);
    for (int round = 0; round < rounds(); ++round) {
        PrivatePulse pulse;
        SpinningCopy copy;
        const QString failed = copy.start(pulse, fault != QLatin1String("absent"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        Game& game = *copy.game;

        if (fault == QLatin1String("killed") || fault == QLatin1String("restarted")) {
            pulse.kill();
            sleepMs(1000);
            if (fault == QLatin1String("restarted"))
                QVERIFY2(pulse.start(), "the private PulseAudio server did not start again");
        } else if (fault == QLatin1String("slow")) {
            // Longer than the program waits for a connection or a reply.
            pulse.pause();
            sleepMs(4000);
            pulse.resume();
        } else {
            sleepMs(1000);
        }

        PulseKit::MonitorRecorder recorder;
        if (soundsAfter) {
            recorder.start(QLatin1String(PrivatePulse::Sink) + QStringLiteral(".monitor"), 5, pulse.server());
            QVERIFY2(recorder.waitUntilFlowing(200, 10000), "the private null sink's monitor delivers nothing");
        }
        const qint64 stopAt = recorder.sampleCount();
        // すとっぷ: the stop cue, then one drum a second and the fanfare.
        QVERIFY(game.click(copy.slot, SlotStop));
        sleepMs(5 * 1000 + 1200);
        if (soundsAfter) {
            recorder.stop();
            QVERIFY(!recorder.failed());
            const std::vector<float> rec = recorder.samples();
            QVERIFY2(toneHeard(rec, stopAt, toneHz("stop"), recorder.rate()), "the stop cue did not sound after the fault");
            QVERIFY2(toneHeard(rec, stopAt, toneHz("don"), recorder.rate()), "the drum did not sound after the fault");
        }
        backToMenuAndEnd(game, copy.slot);
        QVERIFY2(lineCount(stderrLines(game)) <= 1, qPrintable(stderrLines(game)));
    }
}

QTEST_GUILESS_MAIN(TestProgramEnd)
#include "tst_program_end.moc"
