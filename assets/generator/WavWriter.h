#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Minimal RIFF/WAVE writer: 16-bit PCM, mono. The file is the 12-byte RIFF
// header, a 16-byte `fmt ` chunk (format 1) and one `data` chunk.
namespace wav {

constexpr int kSampleRate = 44100;

QByteArray encode(const std::vector<int16_t> &samples, int sampleRate = kSampleRate);

bool write(const QString &path, const std::vector<int16_t> &samples, int sampleRate = kSampleRate);

} // namespace wav
