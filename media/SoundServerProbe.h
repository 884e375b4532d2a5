#pragma once
// Asks whether a sound server runs before anything is played on it.

namespace Audio {

// Whether a PulseAudio server answers within deadlineMs (no autospawn).
bool ServerAnswers(int deadlineMs);

} // namespace Audio
