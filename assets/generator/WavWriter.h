#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// RIFF/WAVE writer. The sounds we ship are 16-bit PCM mono: the 12-byte RIFF
// header, a 16-byte `fmt ` chunk (format 1) and one `data` chunk. The same
// pieces write every other uncompressed layout, and files whose size fields
// say what the caller wants, so that the decoder's tests write their files
// with them too.
namespace wav {

constexpr int kSampleRate = 44100;

enum : quint16 { Pcm = 1, Float = 3, Extensible = 0xFFFE };

struct Format {
    quint16 format = Pcm;
    quint16 subformat = Pcm; // used when format is Extensible
    int bits = 16;
    int channels = 1;
    int rate = kSampleRate;
    bool floating() const { return (format == Extensible ? subformat : format) == Float; }
    int sampleBytes() const { return (bits + 7) / 8; }
};

// Interleaved values in [-1, 1] as the format stores them (integers
// left-justified in their bytes, floats of 4 bytes or else 8).
QByteArray samples(const Format &format, const std::vector<double> &interleaved);
// The body of the `fmt ` chunk.
QByteArray fmtBody(const Format &format);
// One chunk; `declared` replaces the size field, `pad` adds the pad byte after an odd body.
QByteArray chunk(const char *id, const QByteArray &body, std::optional<quint32> declared = {}, bool pad = true);
// "RIFF", its size (or `declared`), "WAVE" and the chunks.
QByteArray riff(const QByteArray &chunks, std::optional<quint32> declared = {});

// A whole file: the format chunk, then the data chunk.
QByteArray encode(const Format &format, const std::vector<double> &interleaved);
// A whole 16-bit PCM mono file of these samples.
QByteArray encode(const std::vector<int16_t> &pcm, int sampleRate = kSampleRate);

bool writeFile(const QString &path, const QByteArray &bytes);
bool write(const QString &path, const std::vector<int16_t> &pcm, int sampleRate = kSampleRate);

} // namespace wav
