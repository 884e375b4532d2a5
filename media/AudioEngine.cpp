#include "media/AudioEngine.h"

#include <algorithm>
#include <utility>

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

} // namespace

namespace Audio {

Engine::~Engine()
{
    for (auto& [id, v] : m_voices)
        dropStream(v);
    dropContext();
}

void Engine::removeVoice(int id)
{
    stop(id);
    m_voices.erase(id);
}

void Engine::play(int id, const QByteArray& sink, std::shared_ptr<const DecodedSound> sound)
{
    Voice& v = m_voices[id];
    dropStream(v);
    v.sink = sink;
    v.pending = std::move(sound);
    connect();
}

void Engine::stop(int id)
{
    const auto it = m_voices.find(id);
    if (it == m_voices.end())
        return;
    dropStream(it->second);
    it->second.pending.reset();
}

int Engine::service()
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

void Engine::connect()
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

void Engine::dropContext()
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

void Engine::startStream(Voice& v)
{
    const std::shared_ptr<const DecodedSound> sound = std::exchange(v.pending, nullptr);
    const Pulse::SampleSpec format{Pulse::SampleFloat32LE, uint32_t(sound->sampleRate), uint8_t(sound->channels)};
    v.frameBytes = int(sizeof(float)) * sound->channels;
    const auto bytesFor = [&](qint64 us) { return us * sound->sampleRate / 1'000'000 * v.frameBytes; };
    v.stream = m_pa.stream_new(m_context, "cue", &format, nullptr);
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

void Engine::feed(Voice& v)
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

void Engine::dropStream(Voice& v)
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

} // namespace Audio
