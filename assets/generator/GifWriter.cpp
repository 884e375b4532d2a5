/*
 * Turns an IndexedImage into the bytes of a single-image GIF89a file, and with fromImage builds
 * such an image from a QImage. encode checks the image with isValid, writes the header, padded
 * global colour table, graphic control extension and image descriptor, then runs compress, which
 * feeds LZW codes through BitPacker, and splits the packed bytes into sub-blocks of at most 255
 * bytes. EncodeStats is filled while compress runs and copied out only at the end. fromImage
 * counts the opaque colours, reduces them with medianCut when there are too many, and builds a
 * sorted palette with the transparent entry in front.
 */
#include "GifWriter.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

namespace gif {
namespace {

constexpr int kMaxCodeWidth = 12;
constexpr int kTableSize = 1 << kMaxCodeWidth; // 4096 codes

// Appends the value as two bytes, low byte first, the order GIF uses for every 16-bit field; bits
// above 16 are dropped.
void putWord(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Number of bits needed to address `count` palette entries (at least 1).
int bitsFor(int count)
{
    // Example: 1 colour gives 1 bit, 5 colours give 3, and 256 give 8.
    int bits = 1;
    while ((1 << bits) < count)
        ++bits;
    return bits;
}

// Packs codes least-significant bit first, as GIF wants.
class BitPacker {
public:
    // Fewer than 8 bits wait in m_acc before each call, so codes of up to 12 bits fill at most 19
    // of its 32 bits.
    void put(int code, int width)
    {
        m_acc |= uint32_t(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_acc & 0xff));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        // Flushes the last partial byte; its unused high bits stay zero.
        if (m_bits > 0)
            m_bytes.append(char(m_acc & 0xff));
        m_acc = 0;
        m_bits = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    uint32_t m_acc = 0;
    int m_bits = 0;
};

// LZW as GIF uses it. The code width grows after a code is written once
// the next free code no longer fits, which keeps the encoder in step with
// decoders that add their table entries one code late. When the table is
// full a clear code resets it.
QByteArray compress(const IndexedImage &image, int minCodeSize, EncodeStats &stats)
{
    // With minCodeSize 2 the clear code is 4, the end code 5, the first free code 6 and the
    // starting width 3.
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int width = minCodeSize + 1;
    int nextCode = endCode + 1;
    // Maps a (prefix code, next pixel) pair to the code for that string; the prefix sits above the
    // 8 pixel bits, and prefixes below 4096 fit in 20 bits.
    std::unordered_map<uint32_t, uint16_t> table;
    table.reserve(kTableSize * 2);
    BitPacker bits;

    // maxCodeWidth records the width this code was written with, before any growth. Example with
    // minCodeSize 2: once an entry has taken nextCode to 8, the next code still goes out in 3 bits
    // and the width becomes 4 for the one after.
    auto putCode = [&](int code) {
        bits.put(code, width);
        stats.maxCodeWidth = std::max(stats.maxCodeWidth, width);
        ++stats.codesEmitted;
        if (nextCode >= (1 << width) && width < kMaxCodeWidth)
            ++width;
    };

    // The stream opens with a clear code, so the decoder starts from a fresh table.
    putCode(clearCode);
    const auto &px = image.pixels;
    // encode only calls this after isValid, which guarantees at least one pixel, so front()
    // exists.
    int prefix = px.front();
    for (size_t i = 1; i < px.size(); ++i) {
        const int pixel = px[i];
        const uint32_t key = (uint32_t(prefix) << 8) | uint32_t(pixel);
        const auto found = table.find(key);
        // The current string plus this pixel is already in the table, so it keeps growing without
        // any output.
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        // Emits the longest known string, then starts a new one at the current pixel.
        putCode(prefix);
        prefix = pixel;
        // Resets at 4095 rather than 4096, and the pair just seen is not added. The clear code
        // goes out at the current width, which is 12 by then, before the width drops back to
        // minCodeSize + 1.
        if (nextCode >= kTableSize - 1) {
            putCode(clearCode);
            ++stats.tableResets;
            table.clear();
            nextCode = endCode + 1;
            width = minCodeSize + 1;
        } else {
            table.emplace(key, uint16_t(nextCode++));
        }
    }
    // Flushes the string still pending, then ends the stream.
    putCode(prefix);
    putCode(endCode);
    return bits.finish();
}

} // namespace

bool isValid(const IndexedImage &image)
{
    // Both dimensions must fit the 16-bit fields that putWord writes.
    if (image.width < 1 || image.height < 1 || image.width > 0xffff || image.height > 0xffff)
        return false;
    const size_t colours = image.palette.size();
    if (colours < 1 || colours > 256)
        return false;
    if (image.pixels.size() != size_t(image.width) * size_t(image.height))
        return false;
    // -1 means no transparency; any other negative value is rejected.
    if (image.transparentIndex >= int(colours) || image.transparentIndex < -1)
        return false;
    return std::all_of(image.pixels.begin(), image.pixels.end(),
                       [colours](uint8_t p) { return p < colours; });
}

QByteArray encode(const IndexedImage &image, EncodeStats *statsOut)
{
    if (!isValid(image))
        return {};

    // Example: 5 colours give 3 bits and 8 table entries, the last 3 of which are padding.
    const int tableBits = bitsFor(int(image.palette.size())); // 1..8
    const int tableEntries = 1 << tableBits;
    // The GIF LZW minimum code size cannot be below 2, so 1-bit palettes still use 2.
    const int minCodeSize = std::max(2, tableBits);
    const bool transparent = image.transparentIndex >= 0;

    QByteArray out;
    out.append("GIF89a", 6);

    // Logical screen descriptor with a global colour table.
    putWord(out, image.width);
    putWord(out, image.height);
    // Global-table flag, then colour resolution and table size, each stored as tableBits - 1; for
    // 3 bits this gives 0x80|0x20|0x02 = 0xA2, describing 2^3 entries.
    out.append(char(0x80 | ((tableBits - 1) << 4) | (tableBits - 1)));
    // Uses the transparent index when one is set.
    out.append(char(transparent ? image.transparentIndex : 0)); // background
    out.append(char(0));                                        // aspect ratio

    // Entries past the palette are padded with black, so the table matches the size stated in the
    // packed byte.
    for (int i = 0; i < tableEntries; ++i) {
        const QRgb c = i < int(image.palette.size()) ? image.palette[size_t(i)] : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }

    // Graphic control extension: no disposal, no delay, optional transparency.
    out.append(char(0x21));
    // The graphic control label, followed by its fixed block size of 4.
    out.append(char(0xf9));
    out.append(char(4));
    // Bit 0 is the transparency flag; the disposal bits stay zero.
    out.append(char(transparent ? 0x01 : 0x00));
    putWord(out, 0);
    out.append(char(transparent ? image.transparentIndex : 0));
    // Terminates the extension's sub-blocks.
    out.append(char(0));

    // Image descriptor: whole screen, no local table, not interlaced.
    out.append(char(0x2c));
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, image.width);
    putWord(out, image.height);
    out.append(char(0));

    EncodeStats stats;
    stats.minCodeSize = minCodeSize;
    const QByteArray data = compress(image, minCodeSize, stats);
    // The decoder reads the minimum code size here, before the data sub-blocks.
    out.append(char(minCodeSize));
    // Each sub-block is a length byte followed by up to 255 bytes; e.g. 600 data bytes become
    // blocks of 255, 255 and 90.
    for (qsizetype pos = 0; pos < data.size(); pos += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - pos);
        out.append(char(n));
        out.append(data.constData() + pos, n);
    }
    out.append(char(0)); // block terminator
    out.append(char(0x3b)); // trailer

    // Stats are copied only on success; for an invalid image *statsOut keeps its earlier value.
    if (statsOut)
        *statsOut = stats;
    return out;
}

bool write(const QString &path, const IndexedImage &image)
{
    // Only an invalid image yields an empty array, because a valid one always produces at least
    // the header.
    const QByteArray bytes = encode(image);
    if (bytes.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // When writing fails, open has already truncated the file, and the file keeps whatever was
    // written so far.
    return file.write(bytes) == bytes.size() && file.flush();
}

namespace {

// One distinct opaque colour and the number of pixels that use it; medianCut weights everything by
// that count.
struct ColourCount {
    QRgb colour; // opaque
    int count;
};

// One box of the median cut: a run of entries in the shared colour list.
struct Box {
    // The half-open range [begin, end) into the colour list, which medianCut sorts in place.
    size_t begin;
    size_t end;
};

int channel(QRgb c, int ch)
{
    return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c);
}

// The widest channel of a box and its extent.
std::pair<int, int> widestChannel(const std::vector<ColourCount> &colours, const Box &box)
{
    // On ties the earlier channel wins (red, then green, then blue), because only a strictly
    // larger extent replaces best.
    int best = 0;
    int bestRange = -1;
    for (int ch = 0; ch < 3; ++ch) {
        int lo = 255;
        int hi = 0;
        for (size_t i = box.begin; i < box.end; ++i) {
            lo = std::min(lo, channel(colours[i].colour, ch));
            hi = std::max(hi, channel(colours[i].colour, ch));
        }
        if (hi - lo > bestRange) {
            bestRange = hi - lo;
            best = ch;
        }
    }
    return {best, bestRange};
}

// Reduces `colours` to at most `limit` boxes and returns each colour's
// representative (count-weighted mean of its box).
std::map<QRgb, QRgb> medianCut(std::vector<ColourCount> colours, int limit)
{
    // Starts with one box holding every colour. Each pass splits one box, so the loop ends at
    // limit boxes or when no box can be split.
    std::vector<Box> boxes{{0, colours.size()}};
    while (int(boxes.size()) < limit) {
        // Split the box with the largest extent that still holds two colours.
        int pick = -1;
        int pickRange = 0;
        int pickChannel = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            // A box holding one colour cannot be split.
            if (boxes[b].end - boxes[b].begin < 2)
                continue;
            const auto [ch, range] = widestChannel(colours, boxes[b]);
            // Only a strictly larger range replaces the pick, so ties keep the earlier box and a
            // range of 0 is never picked.
            if (range > pickRange) {
                pick = int(b);
                pickRange = range;
                pickChannel = ch;
            }
        }
        // No box can be split, so the result holds fewer than limit boxes.
        if (pick < 0)
            break;
        Box box = boxes[size_t(pick)];
        // Sorts only the box's own range. Ties fall back to the whole colour value, so the order,
        // and with it the result, is the same on every run.
        std::sort(colours.begin() + long(box.begin), colours.begin() + long(box.end),
                  [pickChannel](const ColourCount &a, const ColourCount &b) {
                      const int ca = channel(a.colour, pickChannel);
                      const int cb = channel(b.colour, pickChannel);
                      return ca != cb ? ca < cb : a.colour < b.colour;
                  });
        long total = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += colours[i].count;
        long running = 0;
        // The cut is a count-weighted median kept within begin+1..end-1, so both halves hold a
        // colour. Example: counts 1, 1, 6 give a total of 8; the running sum reaches 1, then 2,
        // never half, the loop stops with cut 2, and the boxes hold two colours and one.
        size_t cut = box.begin + 1;
        for (size_t i = box.begin; i + 1 < box.end; ++i) {
            running += colours[i].count;
            cut = i + 1;
            if (running * 2 >= total)
                break;
        }
        // The first half replaces the split box in place, and the second half goes on the end.
        boxes[size_t(pick)] = {box.begin, cut};
        boxes.push_back({cut, box.end});
    }

    std::map<QRgb, QRgb> representative;
    for (const Box &box : boxes) {
        // Counts act as weights. n is their sum and is positive, because every box is non-empty
        // and fromImage gives each colour a count of at least 1.
        double r = 0, g = 0, b = 0, n = 0;
        for (size_t i = box.begin; i < box.end; ++i) {
            const double w = colours[i].count;
            r += qRed(colours[i].colour) * w;
            g += qGreen(colours[i].colour) * w;
            b += qBlue(colours[i].colour) * w;
            n += w;
        }
        // Adding 0.5 before truncating rounds each channel mean to the nearest integer.
        const QRgb mean = qRgb(int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5));
        for (size_t i = box.begin; i < box.end; ++i)
            representative[colours[i].colour] = mean;
    }
    return representative;
}

} // namespace

IndexedImage fromImage(const QImage &source, int alphaThreshold)
{
    IndexedImage out;
    if (source.isNull())
        return out;
    // The ARGB32 format is not premultiplied, so qRed and the other accessors read plain colour
    // values.
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    out.width = argb.width();
    out.height = argb.height();

    std::map<QRgb, int> counts;
    bool anyTransparent = false;
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // These pixels are not counted, so their colours never reach the palette.
            if (qAlpha(line[x]) < alphaThreshold)
                anyTransparent = true;
            else
                ++counts[line[x] | 0xff000000u];
        }
    }

    // One slot is kept back for the transparent entry, so the palette stays within 256.
    const int limit = anyTransparent ? 255 : 256;
    std::vector<ColourCount> colours;
    // std::map iterates in ascending colour order, so this list and everything built from it are
    // deterministic.
    for (const auto &[colour, count] : counts)
        colours.push_back({colour, count});
    std::map<QRgb, QRgb> representative;
    // Only inputs with too many colours go through medianCut; otherwise each colour maps to
    // itself.
    if (int(colours.size()) > limit) {
        representative = medianCut(colours, limit);
    } else {
        for (const auto &c : colours)
            representative[c.colour] = c.colour;
    }

    // Palette: transparent entry first, then representatives in colour order.
    std::map<QRgb, uint8_t> indexOf;
    if (anyTransparent) {
        // The transparent entry's own colour is black.
        out.palette.push_back(qRgb(0, 0, 0));
        out.transparentIndex = 0;
    }
    std::vector<QRgb> reps;
    for (const auto &[colour, rep] : representative)
        reps.push_back(rep);
    // Several source colours share one representative, and separate boxes can round to the same
    // mean, so duplicates are dropped before indices are assigned.
    std::sort(reps.begin(), reps.end());
    reps.erase(std::unique(reps.begin(), reps.end()), reps.end());
    for (QRgb rep : reps) {
        indexOf[rep] = uint8_t(out.palette.size());
        out.palette.push_back(rep);
    }
    // Keeps the palette within the 1..256 range that isValid requires when nothing was added
    // above.
    if (out.palette.empty())
        out.palette.push_back(qRgb(0, 0, 0));

    out.pixels.reserve(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Transparent pixels take transparentIndex, which is 0 whenever any exist. Every
            // counted colour is a key of representative, and every representative is a key of
            // indexOf.
            if (qAlpha(line[x]) < alphaThreshold)
                out.pixels.push_back(uint8_t(out.transparentIndex));
            else
                out.pixels.push_back(indexOf[representative[line[x] | 0xff000000u]]);
        }
    }
    return out;
}

} // namespace gif
