/*
 * Builds WAV files in memory and writes them to disk. Format describes the sample layout, and tone
 * produces interleaved samples in [-1, 1]. encode turns those samples into sample bytes, and
 * fmtBody builds the matching format description. chunk and riff wrap bodies with size fields that
 * a caller may override, and wav puts these together into a whole file.
 */
#pragma once
// Writes WAV fixtures on the fly: any sample format, honest or lying headers.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace WavWriter {

enum : quint16 { Pcm = 1, Float = 3, Extensible = 0xFFFE };

struct Format {
    quint16 format = Pcm;
    quint16 subformat = Pcm;   // used when format is Extensible
    int bits = 16;
    int channels = 1;
    int rate = 44100;
    // For Extensible the subformat, not the format tag, decides whether samples are floats.
    bool floating() const { return (format == Extensible ? subformat : format) == Float; }
    // Rounds up to whole bytes: 24 bits give 3, and 20 bits also give 3.
    int sampleBytes() const { return (bits + 7) / 8; }
};

inline void put16(QByteArray& b, quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); }
inline void put32(QByteArray& b, quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); }

// The integer code a value in [-1, 1] is stored as (left-justified later).
inline qint64 code(double v, int bits)
{
    // scale is 2^(bits-1), so with 16 bits 1.0 rounds to 32768 and is clamped to 32767, while -1.0
    // stays -32768.
    const double scale = std::ldexp(1.0, bits - 1);
    return std::clamp<qint64>(std::llround(v * scale), qint64(-scale), qint64(scale) - 1);
}

inline QByteArray encode(const Format& s, const std::vector<double>& interleaved)
{
    QByteArray out;
    const int bytes = s.sampleBytes();
    for (double v : interleaved) {
        // A 4-byte float container gets float32. Any other floating width stores the double's 8
        // bytes as two little-endian halves, low half first.
        if (s.floating() && bytes == 4) {
            const float f = float(v);
            quint32 bits;
            std::memcpy(&bits, &f, 4);
            put32(out, bits);
        } else if (s.floating()) {
            quint64 bits;
            std::memcpy(&bits, &v, 8);
            put32(out, quint32(bits));
            put32(out, quint32(bits >> 32));
        } else if (bytes == 1) {
            // 8-bit PCM is unsigned, so the signed code is offset by 128.
            out.append(char(code(v, s.bits) + 128));
        } else {
            // Left-justifies the code in its container, e.g. 20 bits in 3 bytes shift up by 4,
            // then writes the bytes low first.
            const quint64 u = quint64(code(v, s.bits)) << (8 * bytes - s.bits);
            for (int i = 0; i < bytes; ++i)
                out.append(char(u >> (8 * i)));
        }
    }
    return out;
}

inline QByteArray fmtBody(const Format& s)
{
    QByteArray b;
    const int block = s.channels * s.sampleBytes();
    put16(b, s.format);
    put16(b, quint16(s.channels));
    put32(b, quint32(s.rate));
    // Byte rate is rate times block size, e.g. 44100 × 2 = 88200 for 16-bit mono.
    put32(b, quint32(s.rate) * quint32(block));
    put16(b, quint16(block));
    // This field holds the container width, while the extension below carries the valid bit count.
    put16(b, quint16(s.sampleBytes() * 8));
    if (s.format == Extensible) {
        put16(b, 22);
        put16(b, quint16(s.bits));
        // Speaker mask is front centre for mono and front left plus right for anything else.
        put32(b, s.channels == 1 ? 0x4 : 0x3);
        put16(b, s.subformat);
        b.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    return b;
}

// One chunk; `declared` overrides the size field, `pad` adds the pad byte after odd bodies.
inline QByteArray chunk(const char* id, const QByteArray& body, std::optional<quint32> declared = {}, bool pad = true)
{
    QByteArray b(id, 4);
    // By default the size excludes the pad byte, which is still appended for odd bodies.
    put32(b, declared.value_or(quint32(body.size())));
    b += body;
    if (pad && (body.size() & 1))
        b.append('\0');
    return b;
}

inline QByteArray riff(const QByteArray& chunks, std::optional<quint32> declared = {})
{
    QByteArray b("RIFF");
    // The RIFF size counts the "WAVE" tag as well as the chunks, hence the +4.
    put32(b, declared.value_or(quint32(chunks.size() + 4)));
    b += "WAVE";
    b += chunks;
    return b;
}

inline QByteArray wav(const Format& s, const std::vector<double>& interleaved)
{
    return riff(chunk("fmt ", fmtBody(s)) + chunk("data", encode(s, interleaved)));
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Success only when every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A sine of `seconds` in every channel, with short fades so that onsets and
// ends are clean in a recording.
inline std::vector<double> tone(double hz, double seconds, int rate, int channels, double amplitude)
{
    const qint64 frames = qint64(seconds * rate);
    // At 44100 Hz this is 220 frames, and below 200 Hz it is 0, so neither ramp applies.
    const qint64 fade = rate / 200;   // 5 ms
    std::vector<double> out;
    out.reserve(size_t(frames * channels));
    for (qint64 i = 0; i < frames; ++i) {
        double a = amplitude;
        if (i < fade)
            a *= double(i) / fade;
        // The last frame ramps to exactly 0. Tones shorter than two fades get both ramps at once.
        if (frames - 1 - i < fade)
            a *= double(frames - 1 - i) / fade;
        const double v = a * std::sin(2 * M_PI * hz * double(i) / rate);
        // Every channel of a frame gets the same value, interleaved frame by frame.
        for (int c = 0; c < channels; ++c)
            out.push_back(v);
    }
    return out;
}

} // namespace WavWriter
