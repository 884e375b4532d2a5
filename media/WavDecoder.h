#pragma once
// Uncompressed WAV files as users drop them in (8/16/24/32-bit integer PCM,
// 32/64-bit float, plain or WAVE_FORMAT_EXTENSIBLE), decoded to interleaved
// 32-bit float samples at the file's own rate, mono or stereo.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

struct DecodedSound {
    int sampleRate = 0;
    int channels = 0;           // 1 or 2; files with more keep their first two
    QByteArray samples;         // interleaved native-endian float in [-1, 1]

    qint64 frameCount() const;
    const float* data() const { return reinterpret_cast<const float*>(samples.constData()); }
};

namespace Wav {

// Files larger than this are refused before reading them.
inline constexpr qint64 MaxFileBytes = 64LL * 1024 * 1024;

// Decodes a whole file held in memory. Declared sizes that run past the end
// are clamped to the bytes present. False, with a reason, when nothing playable.
bool Decode(QByteArrayView bytes, DecodedSound& out, QString* why = nullptr);

// Reads and decodes a file. Only regular files are opened (a FIFO or device
// named like the file never blocks), and only up to MaxFileBytes.
bool DecodeFile(const QString& path, DecodedSound& out, QString* why = nullptr);

} // namespace Wav
