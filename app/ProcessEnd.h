#pragma once
// How the process ends, whichever way it ends: 終了, the session ending, the
// event loop returning, SIGTERM/SIGINT/SIGHUP, or an exit() from inside Qt
// (its X plugin calls exit(1) when the X server goes away).
//
// Threads that must stop before the process goes (the audio thread, worker
// pools) register a hook with OnEnd. Every way of ending runs the hooks once,
// newest first, while the application object still exists, then ends with
// _Exit: no static destructor runs while some other thread may still use
// what it destroys. Sanitizer builds run the leak check first.
#include <functional>

namespace ProcessEnd {

// Adds a hook; it must return within a second or two and may be called from
// any thread. Hooks added while the hooks run are run too.
void OnEnd(std::function<void()> hook);

// Runs the hooks that have not run yet (each only once). Thread-safe.
void RunHooks();

// Runs the hooks, flushes stdio, and ends the process with `status`.
[[noreturn]] void Now(int status);

// Turns every later exit() (and a return from main) into Now(status). Call
// it again after objects with static lifetime were made: handlers run in the
// reverse order of registration, and only the last one registered runs
// before their destructors.
void CatchExit();

// SIGTERM, SIGINT and SIGHUP run the hooks on a thread of their own, then
// end the process by the same signal (so the parent sees it). A second
// signal while the hooks run ends it at once. Call first in main(), before
// any thread exists: the signals are blocked in every thread but that one.
void CatchSignals();

} // namespace ProcessEnd
