#include "media/AudioPlayer.h"

#include "app/ProcessEnd.h"
#include "media/PulseLib.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <thread>

namespace {

// The stream's buffer (its target latency); see bench/sound.
constexpr qint64 BufferUs = 100'000;
// How far ahead of the clock a sound is handed to the server, which queues
// it: a busy machine may not run the audio thread for a while, and a sound
// must not break up then. Short cues go over whole at once.
constexpr qint64 AheadUs = 1'000'000;
// While streams play, the thread looks at them at least this often.
constexpr int ServiceUs = 20'000;
// A server that takes longer to accept the connection is given up on; the
// next Play tries again.
constexpr int ConnectMs = 3000;
// Files up to this size are decoded on the calling thread by "Open" (a few ms);
// the five cues we ship are 31 KB to 1.3 MB.
constexpr qint64 DecodeHereBytes = 4LL * 1024 * 1024;
// The longest the end of the process waits for the audio thread (a large
// file being decoded); then it is left to the process's _Exit.
constexpr int ShutdownWaitMs = 5000;

// ---- decoded files ---------------------------------------------------------

// The same few cue files are opened again and again; decoding them once keeps
// "Open" to a stat. A changed file (size, times or inode) is decoded anew.
struct CacheEntry {
    QString path;
    qint64 size = 0;
    QDateTime modified;
    QDateTime changed;
    std::shared_ptr<const DecodedSound> sound;
};

constexpr int CacheEntries = 8;
constexpr qint64 CacheBytes = 96LL * 1024 * 1024;
QMutex cacheMutex;
std::deque<CacheEntry> cache;

std::shared_ptr<const DecodedSound> loadSound(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return nullptr;
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    const QDateTime changed = info.metadataChangeTime();
    {
        QMutexLocker lock(&cacheMutex);
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            if (it->path == path && it->size == size && it->modified == modified && it->changed == changed) {
                CacheEntry hit = *it;
                cache.erase(it);
                cache.push_front(hit);
                return hit.sound;
            }
        }
    }
    auto sound = std::make_shared<DecodedSound>();
    if (!Wav::DecodeFile(path, *sound))
        return nullptr;
    QMutexLocker lock(&cacheMutex);
    std::erase_if(cache, [&](const CacheEntry& e) { return e.path == path; });
    cache.push_front({path, size, modified, changed, sound});
    qint64 total = 0;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        total += it->sound->samples.size();
        if (it - cache.begin() >= CacheEntries || (total > CacheBytes && it != cache.begin())) {
            cache.erase(it, cache.end());
            break;
        }
    }
    return sound;
}

// ---- the audio thread's side: one connection and a stream per player --------

// Everything here is touched by the audio thread only, so libpulse is used
// from one thread and needs no lock; teardown is in the same thread too.
class Engine {
public:
    Engine(const Pulse::Lib& pa, Pulse::Mainloop* loop) : m_pa(pa), m_loop(loop) {}
    ~Engine()
    {
        for (auto& [id, v] : m_voices)
            dropStream(v);
        dropContext();
    }

    // Connecting costs a few ms; done when a player is made, not at its
    // first cue.
    void warmUp() { connect(); }

    void removeVoice(int id)
    {
        const auto it = m_voices.find(id);
        if (it == m_voices.end())
            return;
        dropStream(it->second);
        m_voices.erase(it);
    }

    void play(int id, const QByteArray& sink, std::shared_ptr<const DecodedSound> sound)
    {
        Voice& v = m_voices[id];
        dropStream(v);
        v.sink = sink;
        v.pending = std::move(sound);
        connect();
    }

    void stop(int id)
    {
        const auto it = m_voices.find(id);
        if (it == m_voices.end())
            return;
        dropStream(it->second);
        it->second.pending.reset();
    }

    // Looks after the connection and every stream; returns how long the
    // loop may sleep (microseconds, -1 for as long as nothing happens).
    int service()
    {
        if (m_context) {
            const int state = m_pa.context_get_state(m_context);
            if (state == Pulse::CtxFailed || state == Pulse::CtxTerminated
                || (state != Pulse::CtxReady && m_connectDeadline.hasExpired()))
                dropContext();   // silently; the next Play connects anew
        }
        const bool ready = m_context && m_pa.context_get_state(m_context) == Pulse::CtxReady;
        bool busy = m_context && !ready;
        for (auto& [id, v] : m_voices) {
            if (v.pending && ready)
                startStream(v);
            if (v.stream)
                feed(v);
            busy = busy || v.stream || v.pending;
        }
        return busy ? ServiceUs : -1;
    }

private:
    struct Voice {
        QByteArray sink;
        std::shared_ptr<const DecodedSound> pending;   // waits for the connection
        std::shared_ptr<const DecodedSound> sound;     // playing
        Pulse::Stream* stream = nullptr;
        Pulse::Operation* drain = nullptr;
        QElapsedTimer started;
        qint64 pos = 0;
        qint64 padLeft = 0;
        int frameBytes = 0;
    };

    void connect()
    {
        if (m_context)
            return;
        m_context = m_pa.context_new(m_pa.mainloop_get_api(m_loop), "pokopoko");
        if (!m_context)
            return;
        m_connectDeadline.setRemainingTime(ConnectMs);
        // No autospawn: a machine without a server stays without one.
        if (m_pa.context_connect(m_context, nullptr, Pulse::ContextNoAutospawn, nullptr) < 0)
            dropContext();
    }

    void dropContext()
    {
        for (auto& [id, v] : m_voices) {
            dropStream(v);
            v.pending.reset();
        }
        if (!m_context)
            return;
        m_pa.context_disconnect(m_context);
        m_pa.context_unref(m_context);
        m_context = nullptr;
    }

    void startStream(Voice& v)
    {
        const std::shared_ptr<const DecodedSound> sound = std::exchange(v.pending, nullptr);
        const Pulse::SampleSpec spec{Pulse::SampleFloat32LE, uint32_t(sound->sampleRate), uint8_t(sound->channels)};
        v.frameBytes = int(sizeof(float)) * sound->channels;
        const auto bytesFor = [&](qint64 us) { return us * sound->sampleRate / 1'000'000 * v.frameBytes; };
        v.stream = m_pa.stream_new(m_context, "cue", &spec, nullptr);
        if (!v.stream)
            return;
        const uint32_t tlength = uint32_t(bytesFor(BufferUs));
        const Pulse::BufferAttr attr{uint32_t(-1), tlength, uint32_t(-1), uint32_t(-1), uint32_t(-1)};
        if (m_pa.stream_connect_playback(v.stream, v.sink.isEmpty() ? nullptr : v.sink.constData(), &attr,
                                         Pulse::StreamAdjustLatency, nullptr, nullptr) < 0) {
            dropStream(v);
            return;
        }
        v.sound = sound;
        v.pos = 0;
        // Trailing silence of one buffer: a sound shorter than the server's
        // pre-buffer then starts as soon as it is handed over.
        v.padLeft = tlength;
        v.started.invalidate();
    }

    void feed(Voice& v)
    {
        const int state = m_pa.stream_get_state(v.stream);
        if (state == Pulse::StreamFailed || state == Pulse::StreamTerminated) {
            dropStream(v);
            return;
        }
        if (state != Pulse::StreamReady)
            return;
        if (v.drain) {
            // Played out: an idle player holds no stream.
            if (m_pa.operation_get_state(v.drain) != Pulse::OperationRunning)
                dropStream(v);
            return;
        }
        if (!v.started.isValid())
            v.started.start();
        const qint64 due = (v.started.nsecsElapsed() / 1000 + AheadUs) * v.sound->sampleRate / 1'000'000 * v.frameBytes;
        qint64 room = due - v.pos;
        const QByteArray& data = v.sound->samples;
        const qint64 left = data.size() - v.pos;
        if (left > 0 && room > 0) {
            const qint64 n = std::min(left, room);
            if (m_pa.stream_write(v.stream, data.constData() + v.pos, size_t(n), nullptr, 0, Pulse::SeekRelative) < 0) {
                dropStream(v);
                return;
            }
            v.pos += n;
            room -= n;
        }
        if (v.pos >= data.size() && v.padLeft > 0 && room > 0) {
            const qint64 n = std::min(v.padLeft, room);
            if (m_zeros.size() < n)
                m_zeros = QByteArray(n, '\0');
            if (m_pa.stream_write(v.stream, m_zeros.constData(), size_t(n), nullptr, 0, Pulse::SeekRelative) < 0) {
                dropStream(v);
                return;
            }
            v.padLeft -= n;
        }
        if (v.pos >= data.size() && v.padLeft <= 0)
            v.drain = m_pa.stream_drain(v.stream, nullptr, nullptr);
    }

    void dropStream(Voice& v)
    {
        if (v.drain) {
            if (m_pa.operation_get_state(v.drain) == Pulse::OperationRunning)
                m_pa.operation_cancel(v.drain);
            m_pa.operation_unref(v.drain);
            v.drain = nullptr;
        }
        if (v.stream) {
            m_pa.stream_disconnect(v.stream);
            m_pa.stream_unref(v.stream);
            v.stream = nullptr;
        }
        v.sound.reset();
    }

    const Pulse::Lib& m_pa;
    Pulse::Mainloop* const m_loop;
    Pulse::Context* m_context = nullptr;
    QDeadlineTimer m_connectDeadline;
    std::map<int, Voice> m_voices;
    QByteArray m_zeros;
};

// ---- the thread and its queue ---------------------------------------------------

using Command = std::function<void(Engine&)>;

// Shared between the thread and its callers; never destroyed, so that a
// thread left running at the end of the process never meets freed state.
struct Shared {
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<Command> commands;
    Pulse::Mainloop* loop = nullptr;   // set while the thread runs
    std::thread thread;
    bool quit = false;
    bool running = false;
    bool hooksAdded = false;
};

Shared& shared()
{
    static auto* s = new Shared;
    return *s;
}

std::atomic<int> nextVoiceId{0};

void run()
{
    // Signals are for the main thread; a broken connection must never kill
    // the process with SIGPIPE.
    sigset_t set;
    sigfillset(&set);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    pthread_setname_np(pthread_self(), "audio");

    // Loading libpulse costs tens of ms on a busy machine: done here, never
    // on the screen's thread.
    const Pulse::Lib* pa = Pulse::lib();
    Pulse::Mainloop* const loop = pa ? pa->mainloop_new() : nullptr;
    Shared& s = shared();
    {
        std::lock_guard lock(s.mutex);
        s.loop = loop;
    }
    {
        std::optional<Engine> engine;
        if (pa && loop)
            engine.emplace(*pa, loop);
        int sleepUs = -1;
        for (;;) {
            std::deque<Command> commands;
            {
                std::lock_guard lock(s.mutex);
                if (s.quit)
                    break;
                commands.swap(s.commands);
            }
            // Without libpulse (or its main loop) every command is dropped: no sound.
            for (Command& c : commands)
                if (engine)
                    c(*engine);
            if (engine)
                sleepUs = engine->service();
            if (!loop) {
                std::unique_lock lock(s.mutex);
                s.finished.wait(lock, [&] { return s.quit || !s.commands.empty(); });
                continue;
            }
            if (pa->mainloop_prepare(loop, sleepUs) < 0 || pa->mainloop_poll(loop) < 0
                || pa->mainloop_dispatch(loop) < 0)
                break;
        }
        // Every stream and the connection end here, in this thread.
    }
    std::lock_guard lock(s.mutex);
    s.loop = nullptr;
    s.running = false;
    s.commands.clear();
    if (pa && loop)
        pa->mainloop_free(loop);
    s.finished.notify_all();
}

// With s.mutex held.
void wake(Shared& s)
{
    if (s.loop)
        Pulse::lib()->mainloop_wakeup(s.loop);
    s.finished.notify_all();
}

void atExit()
{
    Audio::Shutdown();
}

// Posts a command; starts the thread first when none runs, unless the
// command only ends something (then there is nothing to end).
enum class Start { IfNeeded, Never };

void post(Command command, Start start = Start::IfNeeded)
{
    Shared& s = shared();
    std::unique_lock lock(s.mutex);
    if (!s.running) {
        if (start == Start::Never)
            return;
        if (s.quit) {
            // A shutdown still waits for the last thread; it will be gone soon.
            s.finished.wait_for(lock, std::chrono::milliseconds(ShutdownWaitMs), [&] { return !s.running; });
            if (s.running)
                return;
        }
        s.loop = nullptr;   // until the thread made its own
        s.quit = false;
        s.running = true;
        if (s.thread.joinable())
            s.thread.detach();   // one that never finished its shutdown
        s.thread = std::thread(run);
        if (!s.hooksAdded) {
            s.hooksAdded = true;
            // Before anything static goes: at every end of the process, when
            // the application object is destroyed, and at exit() (Qt's X
            // plugin calls it when the server goes).
            ProcessEnd::OnEnd(Audio::Shutdown);
            std::atexit(atExit);
        }
        if (QCoreApplication::instance())
            qAddPostRoutine(Audio::Shutdown);
    }
    s.commands.push_back(std::move(command));
    wake(s);
}

} // namespace

namespace Audio {

void Shutdown()
{
    Shared& s = shared();
    std::unique_lock lock(s.mutex);
    if (!s.running)
        return;
    s.quit = true;
    wake(s);
    if (!s.finished.wait_for(lock, std::chrono::milliseconds(ShutdownWaitMs), [&] { return !s.running; }))
        return;   // left to the process's _Exit
    // Gone for good before anything else happens (the leak check that may
    // follow must not meet a thread still ending).
    std::thread finished = std::move(s.thread);
    lock.unlock();
    if (finished.joinable())
        finished.join();
}

bool ServerAnswers(int deadlineMs)
{
    const Pulse::Lib* pa = Pulse::lib();
    if (!pa)
        return false;
    bool answers = false;
    Pulse::Mainloop* loop = pa->mainloop_new();
    Pulse::Context* context = loop ? pa->context_new(pa->mainloop_get_api(loop), "probe") : nullptr;
    if (context && pa->context_connect(context, nullptr, Pulse::ContextNoAutospawn, nullptr) >= 0) {
        const QDeadlineTimer deadline(deadlineMs);
        while (!deadline.hasExpired()) {
            const int state = pa->context_get_state(context);
            if (state == Pulse::CtxReady || state == Pulse::CtxFailed || state == Pulse::CtxTerminated) {
                answers = state == Pulse::CtxReady;
                break;
            }
            if (pa->mainloop_prepare(loop, 20'000) < 0 || pa->mainloop_poll(loop) < 0 || pa->mainloop_dispatch(loop) < 0)
                break;
        }
        pa->context_disconnect(context);
    }
    if (context)
        pa->context_unref(context);
    if (loop)
        pa->mainloop_free(loop);
    return answers;
}

} // namespace Audio

// ---- the player --------------------------------------------------------------

AudioPlayer::AudioPlayer(const QByteArray& sink)
    : m_sink(sink), m_voice(++nextVoiceId)
{
    post([](Engine& e) { e.warmUp(); });
}

AudioPlayer::~AudioPlayer()
{
    ++*m_token;
    // Stops the stream in the audio thread; never waits for it here.
    post([id = m_voice](Engine& e) { e.removeVoice(id); }, Start::Never);
}

void AudioPlayer::setFileName(const QString& path)
{
    m_fileName = path;
}

bool AudioPlayer::command(const QString& name)
{
    if (name.compare(QLatin1String("Open"), Qt::CaseInsensitive) == 0) {
        ++*m_token;
        m_sound.reset();
        m_deferred.clear();
        const QFileInfo info(m_fileName);
        if (!info.isFile() || info.size() > Wav::MaxFileBytes)
            return false;
        // A cue-sized file is decoded here, so Open can say whether it plays.
        // A larger one is decoded by the audio thread when it is played: the
        // screen never waits for it (a 64 MB file takes over a second).
        if (info.size() > DecodeHereBytes) {
            m_deferred = m_fileName;
            return true;
        }
        m_sound = loadSound(m_fileName);
        return m_sound != nullptr;
    }
    if (name.compare(QLatin1String("Play"), Qt::CaseInsensitive) == 0) {
        if (m_sound) {
            post([id = m_voice, sink = m_sink, sound = m_sound](Engine& e) { e.play(id, sink, sound); });
            return true;
        }
        if (m_deferred.isEmpty())
            return false;
        // Closed, opened anew or gone while decoding: then it must not start.
        post([id = m_voice, sink = m_sink, path = m_deferred, token = m_token, at = m_token->load()](Engine& e) {
            const auto sound = loadSound(path);
            if (sound && token->load() == at)
                e.play(id, sink, sound);
            else
                e.stop(id);
        });
        return true;
    }
    if (name.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0) {
        const bool wasOpen = m_sound != nullptr || !m_deferred.isEmpty();
        ++*m_token;
        m_sound.reset();
        m_deferred.clear();
        post([id = m_voice](Engine& e) { e.stop(id); }, Start::Never);
        return wasOpen;
    }
    return false;
}
