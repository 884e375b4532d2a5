#pragma once
// Hearing what the program plays: a private PulseAudio null sink to play on,
// a recorder of its monitor (parec in its own thread, each chunk stamped with
// its arrival time), and a tone detector.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <atomic>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace PulseKit {

// One clock for "Play was called" and "the sample arrived".
inline qint64 nowNs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.nsecsElapsed();
}

// Output of a short helper run (pactl, xdotool); nothing when the helper is
// missing, fails or hangs.
inline std::optional<QByteArray> run(const QString& program, const QStringList& args,
                                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                                     int timeoutMs = 5000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(timeoutMs) || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

// pactl's output on the default sound server.
inline std::optional<QByteArray> pactl(const QStringList& args, int timeoutMs = 5000)
{
    return run(QStringLiteral("pactl"), args, QProcessEnvironment::systemEnvironment(), timeoutMs);
}

inline bool serverReachable()
{
    return pactl({QStringLiteral("info")}).has_value();
}

// A null sink of our own, so that nothing else on the machine plays into what
// we record. Unloaded when destroyed.
class NullSink {
public:
    explicit NullSink(const QString& name, int rate = 48000) : m_name(name)
    {
        const auto out = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                QStringLiteral("sink_name=") + name, QStringLiteral("rate=%1").arg(rate),
                                QStringLiteral("sink_properties=device.description=") + name});
        if (out)
            m_module = QString::fromLatin1(out->trimmed());
    }
    ~NullSink()
    {
        if (!m_module.isEmpty())
            pactl({QStringLiteral("unload-module"), m_module});
    }
    NullSink(const NullSink&) = delete;
    NullSink& operator=(const NullSink&) = delete;

    bool ok() const { return !m_module.isEmpty(); }
    QString name() const { return m_name; }
    QString monitor() const { return m_name + QStringLiteral(".monitor"); }

private:
    QString m_name;
    QString m_module;
};

// Records a source as mono float samples.
class MonitorRecorder {
public:
    explicit MonitorRecorder(int rate = 48000) : m_rate(rate) {}
    ~MonitorRecorder() { stop(); }

    int rate() const { return m_rate; }

    // server: a PulseAudio server address; empty for the default one.
    void start(const QString& source, int latencyMs = 5, const QString& server = {})
    {
        m_thread = std::thread([this, source, latencyMs, server] {
            QProcess parec;
            QStringList serverArg;
            if (!server.isEmpty())
                serverArg << QStringLiteral("--server=") + server;
            parec.start(QStringLiteral("parec"),
                        serverArg + QStringList{QStringLiteral("--device=") + source, QStringLiteral("--format=float32le"),
                         QStringLiteral("--rate=%1").arg(m_rate), QStringLiteral("--channels=1"),
                         QStringLiteral("--latency-msec=%1").arg(latencyMs), QStringLiteral("--raw")});
            if (!parec.waitForStarted(5000)) {
                m_failed = true;
                return;
            }
            QByteArray pending;
            while (!m_stop) {
                if (!parec.waitForReadyRead(50)) {
                    if (parec.state() != QProcess::Running) {
                        m_failed = true;
                        break;
                    }
                    continue;
                }
                const qint64 arrived = nowNs();
                pending += parec.readAllStandardOutput();
                const qsizetype n = pending.size() / qsizetype(sizeof(float));
                std::lock_guard lock(m_mutex);
                const auto* f = reinterpret_cast<const float*>(pending.constData());
                m_samples.insert(m_samples.end(), f, f + n);
                m_arrivals.push_back({qint64(m_samples.size()), arrived});
                pending.remove(0, n * qsizetype(sizeof(float)));
            }
            parec.kill();
            parec.waitForFinished(2000);
        });
    }

    // A null sink that has been idle may sleep a while before its monitor
    // delivers; wait until `ms` of sound has come in.
    bool waitUntilFlowing(int ms, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs && !m_failed) {
            if (sampleCount() >= qint64(m_rate) * ms / 1000)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    bool failed() const { return m_failed; }

    qint64 sampleCount() const
    {
        std::lock_guard lock(m_mutex);
        return qint64(m_samples.size());
    }

    std::vector<float> samples() const
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }

    // The newest `count` samples, or fewer when fewer have arrived.
    std::vector<float> lastSamples(qint64 count) const
    {
        std::lock_guard lock(m_mutex);
        const qint64 n = std::min<qint64>(count, qint64(m_samples.size()));
        return std::vector<float>(m_samples.end() - n, m_samples.end());
    }

    // First sample that had not yet arrived at `ns`.
    qint64 firstSampleAfter(qint64 ns) const
    {
        std::lock_guard lock(m_mutex);
        qint64 before = 0;
        for (const Arrival& a : m_arrivals) {
            if (a.ns >= ns)
                return before;
            before = a.endSample;
        }
        return before;
    }

    // When the chunk holding sample i arrived; -1 when it has not.
    qint64 arrivalNs(qint64 i) const
    {
        std::lock_guard lock(m_mutex);
        for (const Arrival& a : m_arrivals)
            if (a.endSample > i)
                return a.ns;
        return -1;
    }

private:
    struct Arrival {
        qint64 endSample;
        qint64 ns;
    };
    const int m_rate;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_failed{false};
    mutable std::mutex m_mutex;
    std::vector<float> m_samples;
    std::vector<Arrival> m_arrivals;
};

// Amplitude of a sine of `hz` in x[0..n) (Hann window, Goertzel).
inline double toneLevel(const float* x, int n, double hz, int rate)
{
    const double w = 2 * M_PI * hz / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0, windowSum = 0;
    for (int i = 0; i < n; ++i) {
        const double win = 0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1));
        windowSum += win;
        const double s0 = x[i] * win + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

} // namespace PulseKit
