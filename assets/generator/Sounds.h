#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The game's sound effects and background loop, synthesised from scratch.
namespace sounds {

std::vector<int16_t> startJingle();   // ~1 s rising jingle
std::vector<int16_t> backgroundLoop(); // 15 s loop, melody + bass
std::vector<int16_t> stopSound();     // ~0.6 s descending
std::vector<int16_t> drumHit();       // ~0.35 s drum
std::vector<int16_t> fanfare();       // ~2 s fanfare

// Writes start.wav, omo.wav, stop.wav, don.wav and fan.wav into dir.
bool writeAll(const QString &dir);

} // namespace sounds
