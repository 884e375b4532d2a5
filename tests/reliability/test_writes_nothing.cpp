// The program writes no file: a whole scripted session of the real program
// runs as a child process in a program folder made here, with an empty home
// and its own XDG folders, and afterwards the program's folder must be exactly
// as before (every entry's type, size, mode and times). What appeared in the
// home, runtime and temporary folders is listed.
#include "HostileFiles.h"
#include "PictureFixtures.h"
#include "app/PictureCounts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// One line per entry below root: path, type, size, mode, modification and
// status-change times in nanoseconds. Folders are listed too, so a file made
// and removed again still shows in its folder's times.
QStringList snapshot(const QString& root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList paths{root};
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : std::as_const(paths)) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            lines << path + QStringLiteral(" (gone)");
            continue;
        }
        lines << QStringLiteral("%1 mode %2 size %3 mtime %4.%5 ctime %6.%7")
                     .arg(QDir(root).relativeFilePath(path))
                     .arg(st.st_mode, 0, 8)
                     .arg(qint64(st.st_size))
                     .arg(qint64(st.st_mtim.tv_sec))
                     .arg(qint64(st.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'))
                     .arg(qint64(st.st_ctim.tv_sec))
                     .arg(qint64(st.st_ctim.tv_nsec), 9, 10, QLatin1Char('0'));
    }
    lines.sort();
    return lines;
}

// Everything below root, with sizes: what the session left there.
QStringList contents(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        out << QDir(root).relativeFilePath(info.filePath()) + (info.isDir() ? QStringLiteral("/") : QStringLiteral(" (%1 bytes)").arg(info.size()));
    }
    out.sort();
    return out;
}

// The sound server this test process would use, and its cookie: as the
// sound library finds them without help.
QString pulseServer()
{
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        return qEnvironmentVariable("PULSE_SERVER");
    QStringList sockets;
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        sockets << qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native");
    const QDir config(QDir::homePath() + QStringLiteral("/.config/pulse"));
    for (const QString& runtime : config.entryList({QStringLiteral("*-runtime")}, QDir::AllEntries | QDir::System))
        sockets << config.filePath(runtime) + QStringLiteral("/native");
    for (const QString& s : std::as_const(sockets))
        if (QFileInfo::exists(s))
            return QStringLiteral("unix:") + s;
    return {};
}

QString pulseCookie()
{
    const QStringList candidates = {qEnvironmentVariable("PULSE_COOKIE"),
                                    qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/pulse/cookie"),
                                    QDir::homePath() + QStringLiteral("/.config/pulse/cookie"),
                                    QDir::homePath() + QStringLiteral("/.pulse-cookie")};
    for (const QString& c : candidates)
        if (!c.startsWith(QLatin1Char('/')) ? false : QFileInfo(c).isFile())
            return c;
    return {};
}

void makeProgramFolder(const QString& dir)
{
    QDir root(dir);
    root.mkpath(QStringLiteral("img"));
    Hostile::write(root.filePath(QStringLiteral("img/n.jpg")), Fixtures::solidFile(Qt::gray, "JPEG"));
    for (int folder = 1; folder <= Module1::PictureFolders; ++folder) {
        root.mkpath(QStringLiteral("img%1").arg(folder));
        for (int i = 0; i < Module1::PicturesPerFolder; ++i)
            Hostile::write(root.filePath(QStringLiteral("img%1/n%2.jpg").arg(folder).arg(i)),
                           Fixtures::solidFile(QColor::fromHsv(36 * i, 60 * folder, 220), "JPEG"));
    }
    root.mkpath(QStringLiteral("sound"));
    for (const char* cue : {"start", "omo", "stop", "don", "fan"})
        Hostile::write(root.filePath(QStringLiteral("sound/%1.wav").arg(QLatin1String(cue))), Hostile::wav(2205));
    QFile::copy(QStringLiteral(POKO_SCRIPTED_SESSION), root.filePath(QStringLiteral("pokopoko")));
    QFile::setPermissions(root.filePath(QStringLiteral("pokopoko")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestWritesNothing : public QObject {
    Q_OBJECT
private slots:
    void wholeSession_data();
    void wholeSession();
};

enum class Sound { Bare, MissingServer, ServerWithoutCookie, ServerWithCookie };

void TestWritesNothing::wholeSession_data()
{
    // The sound library's own files are the only ones expected outside the
    // program's folder: with nothing set it makes <runtime>/pulse/, and it
    // makes a cookie in the home when a server is named but no cookie is.
    QTest::addColumn<int>("sound");
    QTest::addColumn<bool>("homeStaysEmpty");
    QTest::newRow("bare environment") << int(Sound::Bare) << false;
    QTest::newRow("named server that is not there") << int(Sound::MissingServer) << true;
    QTest::newRow("server without a cookie") << int(Sound::ServerWithoutCookie) << false;
    QTest::newRow("server with its cookie") << int(Sound::ServerWithCookie) << true;
}

void TestWritesNothing::wholeSession()
{
    QFETCH(int, sound);
    QFETCH(bool, homeStaysEmpty);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString program = base.filePath(QStringLiteral("program"));
    const QString home = base.filePath(QStringLiteral("home"));
    const QString runtime = base.filePath(QStringLiteral("runtime"));
    const QString tmp = base.filePath(QStringLiteral("tmp"));
    for (const QString& d : {program, home, runtime, tmp})
        QVERIFY(QDir().mkpath(d));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    makeProgramFolder(program);
    QVERIFY(QFileInfo(program + QStringLiteral("/pokopoko")).isExecutable());

    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The sanitizer run's settings reach the child too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(name))
            env.insert(QLatin1String(name), qEnvironmentVariable(name));
    if (sound == int(Sound::ServerWithoutCookie) || sound == int(Sound::ServerWithCookie)) {
        const QString server = pulseServer();
        const QString cookie = pulseCookie();
        if (server.isEmpty())
            QSKIP("no sound server found for this user: the sessions without sound cover the rest");
        env.insert(QStringLiteral("PULSE_SERVER"), server);
        if (sound == int(Sound::ServerWithCookie)) {
            if (cookie.isEmpty())
                QSKIP("the sound server's cookie was not found");
            env.insert(QStringLiteral("PULSE_COOKIE"), cookie);
        }
    } else if (sound == int(Sound::MissingServer)) {
        // The sound library neither finds a server nor starts one of its own.
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + base.filePath(QStringLiteral("no-server")));
    }

    const QStringList before = snapshot(program);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(home);
    child.start(program + QStringLiteral("/pokopoko"), {});
    QVERIFY2(child.waitForFinished(120000), "the scripted session did not end");
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(out + err));
    for (const char* s : {"menu", "slot", "played", "previews", "settings", "applied", "folder and erase", "slot again",
                          "played again", "menu again", "settings from menu", "slot from settings", "end"})
        QVERIFY2(out.contains(QStringLiteral("step %1\n").arg(QLatin1String(s))), qPrintable(out + err));
    QVERIFY2(!out.contains(QStringLiteral("still running")), "終了 did not end the process");

    const QStringList after = snapshot(program);
    QStringList changed;
    for (const QString& line : after)
        if (!before.contains(line))
            changed << QStringLiteral("now:  ") + line;
    for (const QString& line : before)
        if (!after.contains(line))
            changed << QStringLiteral("was:  ") + line;
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("the program's folder changed:\n") + changed.join(u'\n')));

    for (const auto& [name, dir] : {std::pair{"home", home}, std::pair{"runtime folder", runtime}, std::pair{"temporary folder", tmp}}) {
        const QStringList left = contents(dir);
        qInfo("%s: %s", name, left.isEmpty() ? "nothing written" : qPrintable(left.join(QStringLiteral(", "))));
    }
    if (homeStaysEmpty) {
        // A font cache refreshed by fontconfig is the system's, not ours.
        QStringList ours = contents(home);
        ours.removeIf([](const QString& e) { return e == QLatin1String(".cache/") || e.startsWith(QLatin1String(".cache/fontconfig")); });
        QVERIFY2(ours.isEmpty(), qPrintable(QStringLiteral("written in the home: ") + ours.join(QStringLiteral(", "))));
        QVERIFY2(contents(tmp).isEmpty(), qPrintable(QStringLiteral("written in the temporary folder: ") + contents(tmp).join(QStringLiteral(", "))));
    }
}

QTEST_GUILESS_MAIN(TestWritesNothing)
#include "test_writes_nothing.moc"
