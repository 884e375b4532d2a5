#include "media/AudioPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <deque>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

namespace {

// Pulse's stream buffer (its target latency); see bench/sound.
constexpr qint64 BufferUs = 100'000;
// How far ahead of the clock a sound is handed to Pulse, which queues it: a
// busy machine may not run the audio thread for a while, and a sound must
// not break up then. Short cues go over whole at once.
constexpr qint64 AheadUs = 1'000'000;
constexpr int FeedIntervalMs = 50;
// Files up to this size are decoded on the calling thread by "Open" (a few ms);
// the five cues we ship are 31 KB to 1.3 MB.
constexpr qint64 DecodeHereBytes = 4LL * 1024 * 1024;

// ---- the audio thread ------------------------------------------------------

QMutex threadMutex;
QThread* audioThreadPtr = nullptr;
// Large files being decoded in the audio thread right now.
std::atomic<int> decodesInAudioThread{0};

void stopAudioThread()
{
    QThread* thread = nullptr;
    {
        QMutexLocker lock(&threadMutex);
        thread = std::exchange(audioThreadPtr, nullptr);
    }
    if (!thread)
        return;
    thread->quit();
    // A sound server that accepted the connection but never answers keeps
    // the thread in Qt's connect; then leave it rather than hang the exit.
    // A decode always ends (files are capped), so it is waited for.
    if (thread->wait(QDeadlineTimer(2000))
        || (decodesInAudioThread.load() > 0 && thread->wait(QDeadlineTimer(60000))))
        delete thread;
}

QThread* audioThread()
{
    QMutexLocker lock(&threadMutex);
    if (!audioThreadPtr) {
        audioThreadPtr = new QThread;
        audioThreadPtr->setObjectName(QStringLiteral("audio"));
        audioThreadPtr->start();
        // Sinks must go before the application object does.
        qAddPostRoutine(stopAudioThread);
    }
    return audioThreadPtr;
}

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

// ---- is there a sound server at all? -----------------------------------------

#ifdef Q_OS_LINUX
// Asks libpulse itself (the library Qt uses, so the same server is found),
// with a deadline of our own: Qt waits for the server with none but libpulse's
// 30 s, holding the audio thread and, through Qt's globals, the process exit.
// No autospawn either: a machine without a server stays without one.
bool pulseServerAnswers(int deadlineMs)
{
    void* lib = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return true;   // not PulseAudio: let Qt find out
    using NewLoop = void* (*)();
    using LoopFn = int (*)(void*);
    using Prepare = int (*)(void*, int);
    using GetApi = void* (*)(void*);
    using NewContext = void* (*)(void*, const char*);
    using Connect = int (*)(void*, const char*, int, const void*);
    using Release = void (*)(void*);
    const auto newLoop = reinterpret_cast<NewLoop>(dlsym(lib, "pa_mainloop_new"));
    const auto freeLoop = reinterpret_cast<Release>(dlsym(lib, "pa_mainloop_free"));
    const auto prepare = reinterpret_cast<Prepare>(dlsym(lib, "pa_mainloop_prepare"));
    const auto poll = reinterpret_cast<LoopFn>(dlsym(lib, "pa_mainloop_poll"));
    const auto dispatch = reinterpret_cast<LoopFn>(dlsym(lib, "pa_mainloop_dispatch"));
    const auto getApi = reinterpret_cast<GetApi>(dlsym(lib, "pa_mainloop_get_api"));
    const auto newContext = reinterpret_cast<NewContext>(dlsym(lib, "pa_context_new"));
    const auto connect = reinterpret_cast<Connect>(dlsym(lib, "pa_context_connect"));
    const auto getState = reinterpret_cast<LoopFn>(dlsym(lib, "pa_context_get_state"));
    const auto disconnect = reinterpret_cast<Release>(dlsym(lib, "pa_context_disconnect"));
    const auto unref = reinterpret_cast<Release>(dlsym(lib, "pa_context_unref"));
    bool answers = true;
    if (newLoop && freeLoop && prepare && poll && dispatch && getApi && newContext && connect && getState
        && disconnect && unref) {
        answers = false;
        enum { Ready = 4, Failed = 5, Terminated = 6, NoAutospawn = 1 };
        void* loop = newLoop();
        void* context = loop ? newContext(getApi(loop), "probe") : nullptr;
        if (context && connect(context, nullptr, NoAutospawn, nullptr) >= 0) {
            const QDeadlineTimer deadline(deadlineMs);
            while (!deadline.hasExpired()) {
                const int state = getState(context);
                if (state == Ready || state == Failed || state == Terminated) {
                    answers = state == Ready;
                    break;
                }
                if (prepare(loop, 20'000) < 0 || poll(loop) < 0 || dispatch(loop) < 0)
                    break;
            }
            disconnect(context);
        }
        if (context)
            unref(context);
        if (loop)
            freeLoop(loop);
    }
    dlclose(lib);
    return answers;
}
#endif

// Audio thread only. Once a server answered, Qt keeps track of it; until
// then Qt Multimedia is not touched (it would also warn per sink).
bool soundServerUp()
{
#ifdef Q_OS_LINUX
    static bool up = false;
    static QDeadlineTimer nextProbe(0);
    if (!up && nextProbe.hasExpired()) {
        up = pulseServerAnswers(3000);
        nextProbe.setRemainingTime(5000);
    }
    return up;
#else
    return true;
#endif
}

} // namespace

// ---- one player's stream, living in the audio thread -------------------------

class AudioVoice : public QObject {
public:
    explicit AudioVoice(const QByteArray& deviceId) : m_deviceId(deviceId)
    {
        m_feedTimer.setTimerType(Qt::PreciseTimer);
        m_feedTimer.setInterval(FeedIntervalMs);
        QObject::connect(&m_feedTimer, &QTimer::timeout, this, [this] { feed(); });
    }

    ~AudioVoice() override { dropSink(); }

    // Connecting to the server and listing devices costs tens of ms the
    // first time; do it when the player is made, not at its first cue.
    void warmUp() { outputDevice(); }

    void play(const std::shared_ptr<const DecodedSound>& sound)
    {
        stop();
        QAudioFormat format;
        format.setSampleRate(sound->sampleRate);
        format.setChannelCount(sound->channels);
        format.setSampleFormat(QAudioFormat::Float);

        // Without a device Qt would warn on every sink; stay silent instead.
        const QAudioDevice device = outputDevice();
        if (device.isNull()) {
            dropSink();
            return;
        }
        if (m_sink && (m_sink->format() != format || m_sinkDevice != device.id()))
            dropSink();
        if (!m_sink) {
            m_sink = new QAudioSink(device, format);
            m_sink->setBufferSize(format.bytesForDuration(BufferUs));
            m_sinkDevice = device.id();
        }
        m_io = m_sink->start();
        if (!m_io) {
            dropSink();
            return;
        }
        m_sound = sound;
        m_format = format;
        m_pos = 0;
        m_started.start();
        // Trailing silence of one buffer: a sound shorter than Pulse's
        // pre-buffer would otherwise never start.
        m_padLeft = format.bytesForFrames(format.framesForBytes(m_sink->bufferSize()));
        feed();
        if (m_sound)
            m_feedTimer.start();
    }

    void stop()
    {
        m_feedTimer.stop();
        m_sound.reset();
        m_io = nullptr;
        if (m_sink)
            m_sink->stop();
    }

private:
    QAudioDevice outputDevice() const
    {
        if (!soundServerUp())
            return {};
        if (m_deviceId.isEmpty())
            return QMediaDevices::defaultAudioOutput();
        const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
        for (const QAudioDevice& d : outputs)
            if (d.id() == m_deviceId)
                return d;
        return {};
    }

    void feed()
    {
        if (!m_sink || !m_io || !m_sound) {
            m_feedTimer.stop();
            return;
        }
        const qint64 due = m_format.bytesForDuration(m_started.nsecsElapsed() / 1000 + AheadUs);
        qint64 room = m_format.bytesForFrames(m_format.framesForBytes(due)) - m_pos;
        const QByteArray& data = m_sound->samples;
        const qint64 left = data.size() - m_pos;
        if (left > 0 && room > 0) {
            const qint64 n = m_io->write(data.constData() + m_pos, std::min(left, room));
            if (n > 0) {
                m_pos += n;
                room -= n;
            }
        }
        if (m_pos >= data.size() && room > 0 && m_padLeft > 0) {
            if (m_zeros.size() < m_padLeft)
                m_zeros = QByteArray(m_padLeft, '\0');
            const qint64 n = m_io->write(m_zeros.constData(), std::min(m_padLeft, room));
            if (n > 0)
                m_padLeft -= n;
        }
        // Once played out, close the stream: an idle player then holds none
        // and the sound card may go to sleep.
        if (m_pos >= data.size() && m_padLeft <= 0
            && m_started.nsecsElapsed() / 1000 > m_format.durationForBytes(data.size()) + 2 * BufferUs + 200'000)
            stop();
    }

    void dropSink()
    {
        stop();
        if (m_sink) {
            // QAudioSink's destructor runs the event loop; defer it so that it
            // never runs inside one of our own handlers.
            m_sink->deleteLater();
            m_sink = nullptr;
        }
    }

    QByteArray m_deviceId;
    QByteArray m_sinkDevice;
    QAudioSink* m_sink = nullptr;
    QAudioFormat m_format;
    QElapsedTimer m_started;
    QIODevice* m_io = nullptr;
    std::shared_ptr<const DecodedSound> m_sound;
    qint64 m_pos = 0;
    qint64 m_padLeft = 0;
    QByteArray m_zeros;
    QTimer m_feedTimer{this};
};

// ---- the player --------------------------------------------------------------

AudioPlayer::AudioPlayer(const QByteArray& deviceId)
    : m_voice(new AudioVoice(deviceId))
{
    m_voice->moveToThread(audioThread());
    QMetaObject::invokeMethod(m_voice, [voice = m_voice] { voice->warmUp(); }, Qt::QueuedConnection);
}

AudioPlayer::~AudioPlayer()
{
    ++*m_token;
    // Stops the stream in the audio thread; never waits for it here.
    m_voice->deleteLater();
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
            QMetaObject::invokeMethod(m_voice, [voice = m_voice, sound = m_sound] { voice->play(sound); },
                                      Qt::QueuedConnection);
            return true;
        }
        if (m_deferred.isEmpty())
            return false;
        // Closed, opened anew or gone while decoding: then it must not start.
        QMetaObject::invokeMethod(m_voice, [voice = m_voice, path = m_deferred, token = m_token, at = m_token->load()] {
                ++decodesInAudioThread;
                const auto sound = loadSound(path);
                --decodesInAudioThread;
                if (sound && token->load() == at)
                    voice->play(sound);
                else
                    voice->stop();
            }, Qt::QueuedConnection);
        return true;
    }
    if (name.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0) {
        const bool wasOpen = m_sound != nullptr || !m_deferred.isEmpty();
        ++*m_token;
        m_sound.reset();
        m_deferred.clear();
        QMetaObject::invokeMethod(m_voice, [voice = m_voice] { voice->stop(); }, Qt::QueuedConnection);
        return wasOpen;
    }
    return false;
}
