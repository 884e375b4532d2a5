#pragma once
// The one audio thread that alone talks to the sound server (libpulse, on a
// main loop of its own). Players only post commands to it, so the calling
// thread never waits for the server, whether it runs, hangs, dies or comes
// back. The thread starts with the first command and ends with Shutdown.
#include <functional>

namespace Audio {

class Engine;

// Runs on the audio thread, with its engine.
using Command = std::function<void(Engine&)>;

enum class Start { IfNeeded, Never };

// Posts a command; starts the thread first when none runs, unless the
// command only ends something (then there is nothing to end).
void Post(Command command, Start start = Start::IfNeeded);

// A new id for a player's stream in the engine; never 0.
int NewVoiceId();

// Stops every stream and the audio thread, and waits for it (a few seconds
// at most). Runs by itself at every end of the process (see
// app/ProcessEnd.h) and when the application object is destroyed; players
// made afterwards start a new thread.
void Shutdown();

} // namespace Audio
