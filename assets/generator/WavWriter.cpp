/*
 * Sample values are turned into stored bytes, the format description and the samples are each
 * wrapped as a chunk with its four-letter id and size, and the chunks are wrapped in the outer
 * RIFF header. Every number is written little-endian by the two helpers below. encode() composes
 * the steps with the format chunk before the data chunk, and writeFile() puts the bytes on disk.
 * Size fields come from the bytes unless a caller passes its own value, so deliberately mismatched
 * files come from the same code.
 */
#include "WavWriter.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wav {
namespace {

// Low byte first, the order every RIFF number uses.
void put16(QByteArray &out, uint16_t v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void put32(QByteArray &out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((v >> shift) & 0xff));
}

// The integer code a value in [-1, 1] is stored as, before left-justifying.
qint64 code(double v, int bits)
{
    // scale is 2^(bits-1). For 16 bits, 1.0 rounds to 32768 and is clamped to 32767, while -1.0
    // stays -32768, so the code fits the signed range.
    const double scale = std::ldexp(1.0, bits - 1);
    return std::clamp<qint64>(std::llround(v * scale), qint64(-scale), qint64(scale) - 1);
}

} // namespace

QByteArray samples(const Format &format, const std::vector<double> &interleaved)
{
    QByteArray out;
    const int bytes = format.sampleBytes();
    for (double v : interleaved) {
        if (format.floating() && bytes == 4) {
            const float f = float(v);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            put32(out, bits);
        } else if (format.floating()) {
            uint64_t bits;
            std::memcpy(&bits, &v, 8);
            put32(out, uint32_t(bits));
            put32(out, uint32_t(bits >> 32));
        } else if (bytes == 1) {
            // 8-bit samples are stored unsigned, so the signed code is offset by 128: 0.0 becomes
            // 128 and -1.0 becomes 0.
            out.append(char(code(v, format.bits) + 128));
        } else {
            // Left-justifies the code in its bytes. For 20 bits in 3 bytes the shift is 4, so
            // 0x7FFFF becomes 0x7FFFF0. A negative code's sign bits fill the upper bits, and only
            // the low `bytes` bytes are appended.
            const uint64_t u = uint64_t(code(v, format.bits)) << (8 * bytes - format.bits);
            for (int i = 0; i < bytes; ++i)
                out.append(char(u >> (8 * i)));
        }
    }
    return out;
}

QByteArray fmtBody(const Format &format)
{
    QByteArray out;
    const int blockAlign = format.channels * format.sampleBytes();
    put16(out, format.format);
    put16(out, uint16_t(format.channels));
    put32(out, uint32_t(format.rate));
    // Byte rate is rate times block size: for 44100 Hz mono 16-bit that is 44100 * 2 = 88200.
    put32(out, uint32_t(format.rate) * uint32_t(blockAlign));
    put16(out, uint16_t(blockAlign));
    // This field holds the container size in bits. For Extensible, the count of valid bits follows
    // separately in the extension.
    put16(out, uint16_t(format.sampleBytes() * 8));
    if (format.format == Extensible) {
        put16(out, 22);
        put16(out, uint16_t(format.bits));
        put32(out, format.channels == 1 ? 0x4 : 0x3); // front centre, or front left and right
        put16(out, format.subformat);
        // These 14 fixed bytes complete the 16-byte subformat field after the two-byte code
        // written above.
        out.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    return out;
}

QByteArray chunk(const char *id, const QByteArray &body, std::optional<quint32> declared, bool pad)
{
    QByteArray out(id, 4);
    put32(out, declared.value_or(uint32_t(body.size())));
    out += body;
    // The pad byte is not counted: the size field stays the body's own size.
    if (pad && (body.size() & 1))
        out.append('\0');
    return out;
}

QByteArray riff(const QByteArray &chunks, std::optional<quint32> declared)
{
    QByteArray out("RIFF", 4);
    // The RIFF size counts the four bytes of "WAVE" plus the chunks, not the eight bytes of its
    // own id and size.
    put32(out, declared.value_or(uint32_t(chunks.size() + 4)));
    out.append("WAVE", 4);
    out += chunks;
    return out;
}

QByteArray encode(const Format &format, const std::vector<double> &interleaved)
{
    return riff(chunk("fmt ", fmtBody(format)) + chunk("data", samples(format, interleaved)));
}

QByteArray encode(const std::vector<int16_t> &pcm, int sampleRate)
{
    QByteArray data;
    data.reserve(qsizetype(pcm.size() * 2));
    for (int16_t s : pcm)
        put16(data, uint16_t(s));
    const Format format{Pcm, Pcm, 16, 1, sampleRate};
    return riff(chunk("fmt ", fmtBody(format)) + chunk("data", data));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Reports success only if every byte was written and the flush succeeded. Truncate keeps no
    // tail of an older, longer file.
    return file.write(bytes) == bytes.size() && file.flush();
}

bool write(const QString &path, const std::vector<int16_t> &pcm, int sampleRate)
{
    return writeFile(path, encode(pcm, sampleRate));
}

} // namespace wav
