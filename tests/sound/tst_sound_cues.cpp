// The cue steps, the player factory, the real player's commands, and the
// real player on machines without any reachable sound server.
#include "CueTones.h"
#include "RecordingPlayer.h"
#include "app/Module1.h"
#include "media/AudioPlayer.h"
#include "media/Sound.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Only its presence is checked in main: any value sends this same binary into runNoDeviceChild
// instead of the test suite, and noSoundServer sets it for the child it starts.
const char* const ChildMode = "POKO_SOUND_NO_DEVICE_CHILD";

// Turns a '/'-separated relative path into the platform's form so expected paths match the ones
// built for cues, e.g. "sound/start.wav" becomes "sound\start.wav" on Windows and stays unchanged
// elsewhere.
QString native(const QString& slashPath)
{
    return QDir::toNativeSeparators(slashPath);
}

// Child process: the environment (PULSE_SERVER) was set before the audio
// thread started. Plays whole cue sequences on real players, then says
// how many cues it played and the longest PlayCue took.
int runNoDeviceChild(int argc, char** argv)
{
    // The child makes its own application object because main returns before creating one in this
    // mode; processEvents below needs it.
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Each setup failure has its own exit code (3 for the temporary dir, 4 for the socket, 5 for
    // the cue files), and the parent fails on any nonzero code.
    if (!dir.isValid())
        return 3;
    // Set only for the "server never answers" row; it holds the socket path that PULSE_SERVER
    // points at.
    const QByteArray listenPath = QFile::encodeName(qEnvironmentVariable("POKO_SOUND_SILENT_SERVER"));
    if (!listenPath.isEmpty()) {
        // Connections complete in the kernel's backlog; nobody ever answers.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // sun_path must keep room for the terminating zero that the zeroed addr already holds, so
        // a path whose length equals sun_path's size is rejected as well.
        if (fd < 0 || listenPath.size() >= qsizetype(sizeof addr.sun_path))
            return 4;
        std::memcpy(addr.sun_path, listenPath.constData(), size_t(listenPath.size()));
        // The socket is never accepted from or closed, so clients stay queued in the backlog until
        // the process exits.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0)
            return 4;
    }
    // AppDir ends with a separator so cue file names can be appended directly.
    Module1::AppDir = Module1::DirWithSeparator(dir.path());
    if (!writeCueFiles(Module1::AppDir))
        return 5;

    // An empty factory makes MakePlayer return real AudioPlayer objects, as
    // factoryMakesFakesThenRealPlayers checks.
    SetPlayerFactory({});
    auto p1 = MakePlayer(), p2 = MakePlayer(), p3 = MakePlayer();
    int cues = 0;
    qint64 longestNs = 0;
    // Times each PlayCue call on the wall clock and keeps the slowest, so one blocking call shows
    // even if the rest are fast.
    auto cue = [&](MciPlayer& p, const QString& file) {
        QElapsedTimer t;
        t.start();
        PlayCue(p, file);
        longestNs = std::max(longestNs, t.nsecsElapsed());
        ++cues;
    };
    // Three rounds of five cues make the 15 cues the parent expects.
    for (int round = 0; round < 3; ++round) {
        cue(*p1, CueFile::Start);
        cue(*p2, CueFile::Omo);
        cue(*p1, CueFile::Stop);
        cue(*p3, CueFile::Don);
        cue(*p3, CueFile::Fan);
        // Closing p2 each round makes the next round's omo cue open it again.
        ClosePlayer(*p2);
        // Let the audio thread act on what was posted.
        QElapsedTimer spin;
        spin.start();
        // Runs the event loop for about 150 ms, at most 20 ms per call, so posted work happens
        // while the server is still unreachable.
        while (spin.elapsed() < 150)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Players are destroyed before the result line is printed, so a teardown that blocks leaves no
    // output and trips the parent's timeout.
    p1.reset();
    p2.reset();
    p3.reset();
    // The format is parsed by the regular expression in noSoundServer; nanoseconds over 1e6 give
    // ms, e.g. 1500000 ns prints 1.50.
    std::printf("cues=%d longest-ms=%.2f\n", cues, longestNs / 1e6);
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestSoundCues : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void playCueSteps_data();
    void playCueSteps();
    void closePlayerIgnoresErrors_data();
    void closePlayerIgnoresErrors();
    void factoryMakesFakesThenRealPlayers();
    void realPlayerCommands_data();
    void realPlayerCommands();
    void noSoundServer_data();
    void noSoundServer();

private:
    // One temporary directory serves the whole test object; init points AppDir at it before each
    // test function.
    QTemporaryDir m_appDir;
};

void TestSoundCues::init()
{
    QVERIFY(m_appDir.isValid());
    Module1::AppDir = Module1::DirWithSeparator(m_appDir.path());
}

// Resetting the factory after every test keeps fake players installed by one test from reaching
// the next.
void TestSoundCues::cleanup()
{
    SetPlayerFactory({});
}

void TestSoundCues::playCueSteps_data()
{
    QTest::addColumn<QString>("cue");
    QTest::addColumn<QString>("file");        // relative to AppDir, '/'-separated
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<QStringList>("throwing");

    // Each cue's row is named after the file it must load.
    const struct { QString cue; const char* file; } cues[] = {
        {CueFile::Start, "sound/start.wav"}, {CueFile::Omo, "sound/omo.wav"},
        {CueFile::Stop, "sound/stop.wav"},   {CueFile::Don, "sound/don.wav"},
        {CueFile::Fan, "sound/fan.wav"},
    };
    for (const auto& c : cues)
        QTest::newRow(c.file) << c.cue << c.file << QStringList() << QStringList();

    const QString start = CueFile::Start;
    QTest::newRow("Close fails") << start << "sound/start.wav" << QStringList{"Close"} << QStringList();
    QTest::newRow("Open fails") << start << "sound/start.wav" << QStringList{"Open"} << QStringList();
    QTest::newRow("Play fails") << start << "sound/start.wav" << QStringList{"Play"} << QStringList();
    QTest::newRow("every step fails") << start << "sound/start.wav" << QStringList{"Close", "Open", "Play"}
                                      << QStringList();
    QTest::newRow("Close throws") << start << "sound/start.wav" << QStringList() << QStringList{"Close"};
    QTest::newRow("FileName throws") << start << "sound/start.wav" << QStringList() << QStringList{"FileName"};
    QTest::newRow("Open throws") << start << "sound/start.wav" << QStringList() << QStringList{"Open"};
    QTest::newRow("every step throws") << start << "sound/start.wav" << QStringList()
                                       << QStringList{"Close", "FileName", "Open", "Play"};
}

// Whichever steps fail or throw, PlayCue must still make exactly Close, FileName, Open and Play in
// that order, so a failure neither stops the sequence nor lets an exception out.
void TestSoundCues::playCueSteps()
{
    QFETCH(QString, cue);
    QFETCH(QString, file);
    QFETCH(QStringList, failing);
    QFETCH(QStringList, throwing);
    RecordingPlayer player;
    player.failing = QSet<QString>(failing.begin(), failing.end());
    player.throwing = QSet<QString>(throwing.begin(), throwing.end());

    PlayCue(player, cue);

    // The expected file name is AppDir plus the relative path, e.g. "/tmp/x" + "/" +
    // "sound/start.wav" on Linux.
    const QString path = m_appDir.path() + QDir::separator() + native(file);
    QCOMPARE(player.calls(), (QStringList{"Close", "FileName=" + path, "Open", "Play"}));
}

void TestSoundCues::closePlayerIgnoresErrors_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("throws");
    QTest::newRow("succeeds") << false << false;
    QTest::newRow("fails") << true << false;
    QTest::newRow("throws") << false << true;
}

// ClosePlayer issues exactly one Close whether it succeeds, fails or throws, and no exception
// escapes it.
void TestSoundCues::closePlayerIgnoresErrors()
{
    QFETCH(bool, fails);
    QFETCH(bool, throws);
    RecordingPlayer player;
    if (fails)
        player.failing << "Close";
    if (throws)
        player.throwing << "Close";
    ClosePlayer(player);
    QCOMPARE(player.calls(), QStringList{"Close"});
}

void TestSoundCues::factoryMakesFakesThenRealPlayers()
{
    QStringList log;
    int made = 0;
    // The guard restores real players even when a failed check returns early.
    const auto realPlayersAgain = qScopeGuard([] { SetPlayerFactory({}); });
    SetPlayerFactory(RecordingPlayerFactory(log, made));
    auto a = MakePlayer(), b = MakePlayer(), c = MakePlayer();
    PlayCue(*b, CueFile::Omo);
    ClosePlayer(*c);
    QCOMPARE(made, 3);
    // The first logged call is b's Close, the opening step of PlayCue, so making the three players
    // logs nothing; c's ClosePlayer comes last.
    QCOMPARE(log.first(), QStringLiteral("MMControl2 Close"));
    QCOMPARE(log.last(), QStringLiteral("MMControl3 Close"));
    QVERIFY(dynamic_cast<RecordingPlayer*>(a.get()));

    SetPlayerFactory({});
    auto real = MakePlayer();
    QVERIFY(dynamic_cast<AudioPlayer*>(real.get()));
    // The real player did not go through the recording factory, so the count stays at 3.
    QCOMPARE(made, 3);
}

void TestSoundCues::realPlayerCommands_data()
{
    QTest::addColumn<QString>("file");          // under AppDir; empty: none set
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QList<bool>>("results");

    const QString start = "sound/start.wav";
    QTest::newRow("open, play, close") << start << QStringList{"Open", "Play", "Close"} << QList<bool>{true, true, true};
    // Play fails until the player is opened, then succeeds.
    QTest::newRow("play before open") << start << QStringList{"Play", "Open", "Play"} << QList<bool>{false, true, true};
    QTest::newRow("play after close") << start << QStringList{"Open", "Close", "Play"} << QList<bool>{true, true, false};
    QTest::newRow("play again restarts") << start << QStringList{"Open", "Play", "Play"} << QList<bool>{true, true, true};
    QTest::newRow("close with nothing open") << start << QStringList{"Close"} << QList<bool>{false};
    // An empty file means setFileName is never called.
    QTest::newRow("no file name") << QString() << QStringList{"Open", "Play"} << QList<bool>{false, false};
    QTest::newRow("missing file") << "sound/none.wav" << QStringList{"Open", "Play"} << QList<bool>{false, false};
    QTest::newRow("missing sound folder") << "nosound/start.wav" << QStringList{"Open", "Play"}
                                          << QList<bool>{false, false};
    QTest::newRow("names in any case") << start << QStringList{"open", "PLAY", "close"} << QList<bool>{true, true, true};
    QTest::newRow("unknown command") << start << QStringList{"Open", "Seek", "Pause"} << QList<bool>{true, false, false};
}

void TestSoundCues::realPlayerCommands()
{
    QFETCH(QString, file);
    QFETCH(QStringList, commands);
    QFETCH(QList<bool>, results);
    // Quiet fixtures: these cues may really reach a sound card.
    QVERIFY(writeCueFiles(Module1::AppDir, 0.0));
    AudioPlayer player;
    if (!file.isEmpty())
        player.setFileName(Module1::AppDir + native(file));
    QList<bool> got;
    for (const QString& c : commands)
        got << player.command(c);
    QCOMPARE(got, results);
}

void TestSoundCues::noSoundServer_data()
{
    QTest::addColumn<QString>("server");        // PULSE_SERVER for the child
    QTest::addColumn<bool>("silentListener");   // the child listens there, never answering

    // Three ways to miss a server: no socket file, a loopback port that refuses connections, and a
    // socket that accepts into its backlog but never answers.
    QTest::newRow("no socket") << "unix:" + m_appDir.path() + "/no-such-socket" << false;
    QTest::newRow("connection refused") << "tcp:127.0.0.1:1" << false;
    QTest::newRow("server never answers") << m_appDir.path() + "/silent" << true;
}

// The child runs with PULSE_SERVER already in its environment before any audio code starts, which
// a setting made inside this process could not guarantee.
void TestSoundCues::noSoundServer()
{
    QFETCH(QString, server);
    QFETCH(bool, silentListener);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildMode, "1");
    if (silentListener) {
        env.insert("POKO_SOUND_SILENT_SERVER", server);
        // The child listens on the plain path while PULSE_SERVER gets the "unix:" prefix.
        env.insert("PULSE_SERVER", "unix:" + server);
    } else {
        env.insert("PULSE_SERVER", server);
    }
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    // Generous: the child needs well under a second unless something blocks.
    QVERIFY2(child.waitForFinished(60000), "the cues blocked without a sound server");
    const QByteArray out = child.readAllStandardOutput();
    const QByteArray err = child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, err.constData());

    const QRegularExpressionMatch m = QRegularExpression("cues=(\\d+) longest-ms=([\\d.]+)").match(QString::fromLatin1(out));
    QVERIFY2(m.hasMatch(), out.constData());
    const int cues = m.captured(1).toInt();
    // 15 is 3 rounds times 5 cues.
    QCOMPARE(cues, 15);
    qInfo("longest PlayCue without a server: %s ms", qPrintable(m.captured(2)));
    // Not a speed goal (bench/sound has those): a cue that waited for the
    // server would take seconds here (libpulse gives up after 30 s).
    QVERIFY2(m.captured(2).toDouble() < 2000, "a cue waited for the sound server");
    // Nothing about the missing server on stderr: not per cue, not once.
    const QString said = QString::fromLocal8Bit(err);
    // Any case of "pulse" or "audio" on stderr fails the row, and the whole stderr is shown.
    QVERIFY2(!said.contains(QLatin1String("pulse"), Qt::CaseInsensitive)
                 && !said.contains(QLatin1String("audio"), Qt::CaseInsensitive),
             err.constData());
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(ChildMode))
        return runNoDeviceChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestSoundCues test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sound_cues.moc"
