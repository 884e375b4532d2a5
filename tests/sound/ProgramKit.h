#pragma once
// The real program in a folder of its own, on an X server and a PulseAudio
// server of its own, driven through the X server with real input (xdotool):
// what the end and sound-server tests need. Nothing here touches the shared
// sound server or display: every server is started, killed, paused and
// restarted privately.
#include "PulseKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <optional>

namespace ProgramKit {

inline bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

inline void sleepMs(int ms)
{
    QThread::msleep(ulong(ms));
}

using PulseKit::run;

// A PulseAudio server of our own with one null sink, its default output.
class PrivatePulse {
public:
    static constexpr const char* Sink = "poko_private";

    PrivatePulse()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(m_dir.path() + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~PrivatePulse() { kill(); }

    QString socket() const { return m_dir.path() + QStringLiteral("/native"); }
    QString server() const { return QStringLiteral("unix:") + socket(); }

    // What a client of this server (the game, pactl, parec) gets.
    QProcessEnvironment clientEnv() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), server());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path() + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.path() + QStringLiteral("/runtime"));
        return env;
    }

    bool start()
    {
        QProcessEnvironment env = clientEnv();
        env.remove(QStringLiteral("PULSE_SERVER"));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        QFile::remove(socket());
        m_server.setProcessEnvironment(env);
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(m_dir.path() + QStringLiteral("/server.log"), QIODevice::Append);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("--system=no"), QStringLiteral("-n"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--disallow-module-loading=no"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket(),
                        QStringLiteral("--load=module-null-sink sink_name=%1 rate=48000").arg(QLatin1String(Sink))});
        if (!m_server.waitForStarted(5000))
            return false;
        return waitFor([&] { return answers(); }, 10000);
    }

    bool answers() const
    {
        return m_server.state() == QProcess::Running
            && run(QStringLiteral("pactl"), {QStringLiteral("info")}, clientEnv(), 2000).has_value();
    }

    void kill()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_server.processId()), SIGCONT);
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    // A server that stops answering, and later answers again.
    void pause() { ::kill(pid_t(m_server.processId()), SIGSTOP); }
    void resume() { ::kill(pid_t(m_server.processId()), SIGCONT); }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
};

// An X server of our own (Xvfb) on a free display.
class PrivateX {
public:
    ~PrivateX() { kill(); }

    // A display nobody uses: not only no lock file here, but also no X server
    // answering on it anywhere (a server in another container may hold the
    // abstract socket of a number that looks free in our /tmp).
    bool start()
    {
        static int tried = 0;
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int n = 300 + int((QCoreApplication::applicationPid() * 7 + ++tried * 13) % 600);
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
                || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || answers(n))
                continue;
            m_x.setStandardOutputFile(QProcess::nullDevice());
            m_x.setStandardErrorFile(QProcess::nullDevice());
            m_x.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
            if (!m_x.waitForStarted(5000))
                return false;
            if (waitFor([&] { return m_x.state() != QProcess::Running || answers(n); }, 10000)
                && m_x.state() == QProcess::Running) {
                m_display = QStringLiteral(":%1").arg(n);
                return true;
            }
            m_x.kill();
            m_x.waitForFinished(5000);
        }
        return false;
    }

    QString display() const { return m_display; }

    // The X server goes away (and cleans up its socket and lock file).
    void kill()
    {
        if (m_x.state() == QProcess::NotRunning)
            return;
        m_x.terminate();
        if (!m_x.waitForFinished(5000)) {
            m_x.kill();
            m_x.waitForFinished(5000);
        }
    }

private:
    static bool answers(int display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
        env.remove(QStringLiteral("XAUTHORITY"));
        return run(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}, env, 3000).has_value();
    }

    QProcess m_x;
    QString m_display;
};

// Layout of the screens, in pixels of the window's client area (15 twips a pixel).
struct Spot {
    int x, y;
};
inline Spot centreOf(int left, int top, int width, int height)
{
    return {(left + width / 2) / 15, (top + height / 2) / 15};
}
inline const Spot MenuSlot = centreOf(480, 1320, 1215, 1215);     // すろっと
inline const Spot MenuEnd = centreOf(3240, 1920, 975, 615);       // 終了
inline const Spot SlotStart = centreOf(360, 7440, 1335, 1215);    // すたーと
inline const Spot SlotStop = centreOf(360, 9000, 1335, 1215);     // すとっぷ
inline const Spot SlotBack = centreOf(12840, 9240, 1095, 855);    // おしまい
inline constexpr int MenuWidth = 4740 / 15;
inline constexpr int SlotWidth = 14550 / 15;

// The game, copied into a folder of its own.
class Game {
public:
    // portable: the folder with the executable and its pictures and sounds.
    Game(const QString& portable, const QProcessEnvironment& env) : m_env(env)
    {
        copyTree(portable, m_dir.path());
        // On the X server, whatever platform the test itself runs on.
        QProcessEnvironment gameEnv = env;
        gameEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_game.setProcessEnvironment(gameEnv);
        m_game.setWorkingDirectory(m_dir.path());
        m_game.setStandardOutputFile(QProcess::nullDevice());
        m_game.setStandardErrorFile(m_dir.path() + QStringLiteral("/../") + QFileInfo(m_dir.path()).fileName()
                                    + QStringLiteral(".stderr"));
    }
    ~Game()
    {
        if (m_game.state() != QProcess::NotRunning) {
            m_game.kill();
            m_game.waitForFinished(5000);
        }
        QFile::remove(stderrPath());
    }

    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString stderrPath() const
    {
        return m_dir.path() + QStringLiteral("/../") + QFileInfo(m_dir.path()).fileName() + QStringLiteral(".stderr");
    }
    QByteArray stderrText() const
    {
        QFile f(stderrPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Another X server to start on (its stderr so far is dropped).
    void setDisplay(const QString& display)
    {
        m_env.insert(QStringLiteral("DISPLAY"), display);
        QProcessEnvironment gameEnv = m_game.processEnvironment();
        gameEnv.insert(QStringLiteral("DISPLAY"), display);
        m_game.setProcessEnvironment(gameEnv);
        QFile::remove(stderrPath());
    }

    bool start()
    {
        m_game.start(m_dir.path() + QStringLiteral("/pokopoko"), {});
        return m_game.waitForStarted(5000);
    }
    qint64 pid() const { return m_game.processId(); }
    void signal(int sig) { ::kill(pid_t(m_game.processId()), sig); }
    bool waitForEnd(int timeoutMs) { return m_game.waitForFinished(timeoutMs) || m_game.state() == QProcess::NotRunning; }
    bool crashed() const { return m_game.exitStatus() == QProcess::CrashExit; }
    // The signal that ended it, or the exit status.
    int code() const { return m_game.exitCode(); }

    // The visible window of this process with the client width (px), or 0.
    // (Windows are told apart by size: xdotool's name search does not
    // handle the screens' Japanese titles.)
    qulonglong window(int width, int timeoutMs = 15000) const
    {
        qulonglong id = 0;
        waitFor([&] {
            const auto out = run(QStringLiteral("xdotool"),
                                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                  QString::number(m_game.processId()), QStringLiteral("--name"), QStringLiteral(".")},
                                 m_env, 3000);
            for (const QByteArray& line : out ? out->split('\n') : QList<QByteArray>()) {
                const auto geometry = run(QStringLiteral("xdotool"),
                                          {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                           QString::fromLatin1(line.trimmed())},
                                          m_env, 3000);
                if (geometry && geometry->contains("WIDTH=" + QByteArray::number(width) + '\n'))
                    id = line.trimmed().toULongLong();
            }
            return id != 0 || m_game.state() == QProcess::NotRunning;
        }, timeoutMs);
        return id;
    }

    // A real click (XTEST) at a spot of the window's client area. The pointer
    // goes to screen coordinates: xdotool's window-relative move is unreliable
    // for windows without a window manager.
    bool click(qulonglong window, Spot at) const
    {
        const auto geometry = run(QStringLiteral("xdotool"),
                                  {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)},
                                  m_env);
        if (!geometry)
            return false;
        int x = -1, y = -1;
        for (const QByteArray& line : geometry->split('\n')) {
            if (line.startsWith("X="))
                x = line.mid(2).toInt();
            else if (line.startsWith("Y="))
                y = line.mid(2).toInt();
        }
        if (x < 0 || y < 0)
            return false;
        return run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(x + at.x),
                                               QString::number(y + at.y), QStringLiteral("click"), QStringLiteral("1")},
                   m_env)
            .has_value();
    }

    bool moveWindow(qulonglong window, int x, int y) const
    {
        return run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QStringLiteral("--sync"),
                                               QString::number(window), QString::number(x), QString::number(y)},
                   m_env)
            .has_value();
    }

private:
    static void copyTree(const QString& from, const QString& to)
    {
        QDir src(from);
        QDir().mkpath(to);
        for (const QFileInfo& e : src.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString target = to + QLatin1Char('/') + e.fileName();
            if (e.isDir())
                copyTree(e.filePath(), target);
            else
                QFile::copy(e.filePath(), target);
        }
    }

    QProcessEnvironment m_env;
    QTemporaryDir m_dir;
    QProcess m_game;
};

} // namespace ProgramKit
