/*
 * Turns RIFF/WAVE bytes into a DecodedSound. Decode walks the chunk list for the first fmt and
 * data chunks and checks the format fields. convertAny then picks one converter loop per sample
 * layout and writes interleaved floats, keeping at most the first two channels of each frame.
 * DecodeFile reads a regular file within MaxFileBytes and hands its bytes to Decode. Every failure
 * goes through fail, which fills the optional reason and returns false; out is reset first, so a
 * failed decode leaves an empty sound.
 */
#include "media/WavDecoder.h"

#include "media/RegularFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

qint64 DecodedSound::frameCount() const
{
    if (channels <= 0)
        return 0;
    // samples holds float bytes, so dividing by sizeof(float) and then by channels gives whole
    // frames: 800 bytes of stereo are 200 floats, 100 frames.
    return samples.size() / qint64(sizeof(float)) / channels;
}

namespace {

constexpr quint16 FormatPcm = 0x0001;
constexpr quint16 FormatFloat = 0x0003;
constexpr quint16 FormatExtensible = 0xFFFE;
constexpr int MaxRate = 384000;   // the most PulseAudio accepts
constexpr int MaxChannels = 32;

// Bytes 2..15 of the KSDATAFORMAT_SUBTYPE_* GUIDs; bytes 0..1 hold the format tag.
constexpr unsigned char SubformatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Little-endian reads built byte by byte, so host byte order and alignment never matter.
quint16 u16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint16(b[0] | (b[1] << 8));
}

quint32 u32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
}

bool fail(QString* why, const char* reason)
{
    if (why)
        *why = QString::fromLatin1(reason);
    return false;
}

// Chunk ids are four printable ASCII characters; an odd-sized chunk is followed
// by a zero pad byte, which some writers omit.
bool looksLikeChunkId(const char* p, const char* end)
{
    if (end - p < 8)
        return false;
    for (int i = 0; i < 4; ++i)
        if (p[i] < 0x20 || p[i] > 0x7E)
            return false;
    return true;
}

float fromDouble(double v)
{
    // NaN and infinities would poison the mixer; out-of-range values would clip.
    return std::isfinite(v) ? float(std::clamp(v, -1.0, 1.0)) : 0.0f;
}

// The loop is instantiated per layout so the per-sample read inlines.
template <typename Read>
void convert(const char* src, qint64 frames, int stride, int channels, int sampleBytes, float* dst, Read read)
{
    // src advances by the full stride while dst advances only by the kept channels, so a third
    // channel or padding bytes in a frame are skipped.
    for (qint64 f = 0; f < frames; ++f, src += stride)
        for (int c = 0; c < channels; ++c)
            *dst++ = read(reinterpret_cast<const unsigned char*>(src + c * sampleBytes));
}

void convertAny(const char* src, qint64 frames, int stride, int channels, quint16 format, int sampleBytes, float* dst)
{
    using B = const unsigned char*;
    // The 32-bit float bit pattern is copied out, then widened so fromDouble can drop non-finite
    // values and clamp.
    if (format == FormatFloat && sampleBytes == 4) {
        convert(src, frames, stride, channels, 4, dst, [](B b) {
            const quint32 bits = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
            float v;
            std::memcpy(&v, &bits, 4);
            return fromDouble(v);
        });
    } else if (format == FormatFloat) {
        convert(src, frames, stride, channels, 8, dst, [](B b) {
            quint64 bits = 0;
            for (int i = 7; i >= 0; --i)
                bits = bits << 8 | b[i];
            double v;
            std::memcpy(&v, &bits, 8);
            return fromDouble(v);
        });
    } else if (sampleBytes == 1) {
        // 8-bit PCM is unsigned with 128 as silence: byte 0 gives -1.0 and 255 gives 127/128.
        convert(src, frames, stride, channels, 1, dst, [](B b) { return (int(b[0]) - 128) / 128.0f; });
    } else if (sampleBytes == 2) {
        convert(src, frames, stride, channels, 2, dst,
                [](B b) { return qint16(quint16(b[0] | b[1] << 8)) / 32768.0f; });
    } else if (sampleBytes == 3) {
        convert(src, frames, stride, channels, 3, dst, [](B b) {
            // The three bytes go to the top of a 32-bit word and the shift right by 8 carries the
            // sign down: bytes 00 00 80 give -8388608, i.e. -1.0.
            const qint32 v = qint32(quint32(b[0]) << 8 | quint32(b[1]) << 16 | quint32(b[2]) << 24) >> 8;
            return float(v * (1.0 / 8388608.0));
        });
    } else {
        // Any PCM width left here is 4 bytes, since sampleBytes is limited to 1..4.
        convert(src, frames, stride, channels, 4, dst, [](B b) {
            const qint32 v = qint32(quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24);
            return float(v * (1.0 / 2147483648.0));
        });
    }
}

} // namespace

namespace Wav {

bool Decode(QByteArrayView bytes, DecodedSound& out, QString* why)
{
    out = DecodedSound{};
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    if (bytes.size() < 12 || std::memcmp(begin, "RIFF", 4) != 0 || std::memcmp(begin + 8, "WAVE", 4) != 0)
        return fail(why, "not a RIFF/WAVE file");

    // The RIFF size is often wrong (streamed writers); the chunks present decide.
    const char* fmt = nullptr;
    qint64 fmtSize = 0;
    const char* data = nullptr;
    qint64 dataSize = 0;
    const char* p = begin + 12;
    while (end - p >= 8) {
        const qint64 declared = u32(p + 4);
        const char* body = p + 8;
        // A declared size past the end is cut to the bytes left, so a truncated data chunk still
        // plays what it holds.
        const qint64 size = std::min<qint64>(declared, end - body);
        // Only the first fmt and first data chunk count; later duplicates are passed over.
        if (std::memcmp(p, "fmt ", 4) == 0 && !fmt) {
            fmt = body;
            fmtSize = size;
        } else if (std::memcmp(p, "data", 4) == 0 && !data) {
            data = body;
            dataSize = size;
        }
        // Once both are found the walk stops, so chunks after them are never examined.
        if (fmt && data)
            break;
        const char* next = body + size;
        // The pad byte is skipped only when the declared size is odd and the next bytes do not
        // already read as a chunk header, so an omitted pad does not shift the walk one byte late.
        if ((declared & 1) && next < end && !looksLikeChunkId(next, end))
            ++next;
        p = next;
    }
    // At least 16 bytes are needed before the fields up to offset 15 are read.
    if (!fmt || fmtSize < 16)
        return fail(why, "no format chunk");
    if (!data)
        return fail(why, "no data chunk");

    quint16 format = u16(fmt);
    const int channels = u16(fmt + 2);
    const quint32 rate = u32(fmt + 4);
    const int blockAlign = u16(fmt + 12);
    const int bits = u16(fmt + 14);
    // The real tag sits in the first two bytes of the subformat GUID at offset 24; the other 14
    // bytes must match SubformatTail.
    if (format == FormatExtensible) {
        if (fmtSize < 40)
            return fail(why, "short extensible format chunk");
        const char* guid = fmt + 24;
        if (std::memcmp(guid + 2, SubformatTail, sizeof SubformatTail) != 0)
            return fail(why, "unknown extensible subformat");
        format = u16(guid);
    }
    if (channels <= 0 || channels > MaxChannels)
        return fail(why, "bad channel count");
    if (rate == 0 || rate > quint32(MaxRate))
        return fail(why, "bad sample rate");

    // Rounded up to whole bytes: 12 bits take 2 and 20 bits take 3; 0 bits give 0 and are refused
    // below, as are widths above 32.
    const int sampleBytes = (bits + 7) / 8;
    const bool pcmOk = format == FormatPcm && sampleBytes >= 1 && sampleBytes <= 4;
    const bool floatOk = format == FormatFloat && (bits == 32 || bits == 64);
    if (!pcmOk && !floatOk)
        return fail(why, "unsupported sample format");
    // Some writers leave blockAlign zero; a too-small one would overlap frames.
    const int stride = blockAlign >= channels * sampleBytes ? blockAlign : channels * sampleBytes;

    // A partial trailing frame is dropped: 1001 data bytes at stride 4 give 250 frames.
    const qint64 frames = dataSize / stride;
    if (frames <= 0)
        return fail(why, "no samples");

    // convertAny gets the kept channel count but still the file's stride.
    const int outChannels = std::min(channels, 2);
    out.sampleRate = int(rate);
    out.channels = outChannels;
    out.samples.resize(frames * outChannels * qint64(sizeof(float)));
    convertAny(data, frames, stride, outChannels, format, sampleBytes, reinterpret_cast<float*>(out.samples.data()));
    return true;
}

bool DecodeFile(const QString& path, DecodedSound& out, QString* why)
{
    out = DecodedSound{};
    QByteArray bytes;
    switch (ReadRegularFile(path, MaxFileBytes, bytes)) {
    case FileRead::Ok:
    case FileRead::Empty: // an empty file is refused by the decoder below
        break;
    case FileRead::CannotOpen:
        return fail(why, "cannot open");
    case FileRead::NotRegular:
        return fail(why, "not a regular file");
    case FileRead::TooLarge:
        return fail(why, "file too large");
    }
    return Decode(bytes, out, why);
}

} // namespace Wav
