#include "media/AudioThread.h"

#include "app/ProcessEnd.h"
#include "media/AudioEngine.h"
#include "media/PulseLib.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <thread>

namespace {

using Audio::Command;
using Audio::Engine;

// The longest the end of the process waits for the audio thread (a large
// file being decoded); then it is left to the process's _Exit.
constexpr int ShutdownWaitMs = 5000;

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

} // namespace

namespace Audio {

void Post(Command command, Start start)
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

int NewVoiceId()
{
    return ++nextVoiceId;
}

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

} // namespace Audio
