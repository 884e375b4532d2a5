#pragma once
// The audio thread's side of sound output: one connection to the sound
// server and a stream per player (its voice).
//
// Everything here is touched by the audio thread only, so libpulse is used
// from one thread and needs no lock; teardown is in the same thread too.
#include "media/PulseLib.h"
#include "media/WavDecoder.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <map>
#include <memory>

namespace Audio {

class Engine {
public:
    Engine(const Pulse::Lib& pa, Pulse::Mainloop* loop) : m_pa(pa), m_loop(loop) {}
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Connecting costs a few ms; done when a player is made, not at its
    // first cue.
    void warmUp() { connect(); }

    void removeVoice(int id);
    void play(int id, const QByteArray& sink, std::shared_ptr<const DecodedSound> sound);
    void stop(int id);

    // Looks after the connection and every stream; returns how long the
    // loop may sleep (microseconds, -1 for as long as nothing happens).
    int service();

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

    void connect();
    void dropContext();
    void startStream(Voice& v);
    void feed(Voice& v);
    void dropStream(Voice& v);

    const Pulse::Lib& m_pa;
    Pulse::Mainloop* const m_loop;
    Pulse::Context* m_context = nullptr;
    QDeadlineTimer m_connectDeadline;
    std::map<int, Voice> m_voices;
    QByteArray m_zeros;
};

} // namespace Audio
