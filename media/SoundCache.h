#pragma once
// Decoded cue files. The same few cue files are opened again and again;
// decoding them once keeps "Open" to a stat. A changed file (size, times or
// inode) is decoded anew.
#include "media/WavDecoder.h"

#include <QString>
#include <memory>

namespace Audio {

// The file decoded, from the cache when it has not changed since; nullptr
// when it is no regular file or not playable WAV. Thread-safe: the screen's
// thread and the audio thread both load.
std::shared_ptr<const DecodedSound> LoadSound(const QString& path);

} // namespace Audio
