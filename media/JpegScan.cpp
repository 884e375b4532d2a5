#include "media/JpegScan.h"

#include <algorithm>
#include <cstring>

namespace {

bool isFrameHeader(uchar m)
{
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

bool standsAlone(uchar m)
{
    return m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7);
}

// Component ids of the frame and each one's blocks.
struct Components {
    int id[4] = {};
    qint64 blocks[4] = {};
};

// Reads the frame header; false when it is malformed or a second one.
bool readFrame(const uchar* seg, int len, uchar marker, JpegLayout& out, Components& comps)
{
    if (!out.size.isEmpty() || len < 6)
        return false;
    const int height = (seg[1] << 8) | seg[2];
    const int width = (seg[3] << 8) | seg[4];
    const int count = seg[5];
    if (count < 1 || count > 4 || len < 6 + 3 * count || width == 0 || height == 0)
        return false;
    int hMax = 1;
    int vMax = 1;
    for (int c = 0; c < count; ++c) {
        const int h = seg[7 + 3 * c] >> 4;
        const int v = seg[7 + 3 * c] & 15;
        if (h < 1 || h > 4 || v < 1 || v > 4)
            return false;
        hMax = std::max(hMax, h);
        vMax = std::max(vMax, v);
    }
    // Blocks of 64 coefficients of 2 bytes, padded to whole MCUs as libjpeg does.
    const qint64 mcuCols = (width + 8 * hMax - 1) / (8 * hMax);
    const qint64 mcuRows = (height + 8 * vMax - 1) / (8 * vMax);
    for (int c = 0; c < count; ++c) {
        const int h = seg[7 + 3 * c] >> 4;
        const int v = seg[7 + 3 * c] & 15;
        comps.id[c] = seg[6 + 3 * c];
        comps.blocks[c] = mcuCols * h * mcuRows * v;
        out.blocks += comps.blocks[c];
    }
    out.coefficientBytes = out.blocks * 128;
    out.size = QSize(width, height);
    out.components = count;
    out.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    out.arithmetic = marker >= 0xC9;
    return true;
}

// Blocks the scan whose header this is runs over.
qint64 scanBlocks(const uchar* seg, int len, const Components& comps)
{
    if (len < 1)
        return 0;
    qint64 blocks = 0;
    const int count = seg[0];
    for (int s = 0; s < count && 1 + 2 * s < len; ++s) {
        for (int c = 0; c < 4; ++c) {
            if (comps.blocks[c] && comps.id[c] == seg[1 + 2 * s]) {
                blocks += comps.blocks[c];
                break;
            }
        }
    }
    return blocks;
}

bool isMetadata(uchar m)
{
    return (m >= 0xE0 && m <= 0xEF) || m == 0xFE;
}

// Index of the marker ending the entropy-coded data that starts at i, or n.
qsizetype skipEntropyData(const uchar* p, qsizetype i, qsizetype n)
{
    while (i + 1 < n) {
        const void* ff = std::memchr(p + i, 0xFF, size_t(n - i));
        if (!ff)
            return n;
        i = static_cast<const uchar*>(ff) - p;
        if (i + 1 >= n)
            return n;
        const uchar next = p[i + 1];
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
            i += 2;   // stuffed byte or restart marker: still data
        else if (next == 0xFF)
            ++i;      // fill byte before a marker
        else
            return i;
    }
    return n;
}

} // namespace

JpegLayout ScanJpeg(QByteArrayView data, int stopAfterSegments)
{
    JpegLayout out;
    Components comps;
    const auto* p = reinterpret_cast<const uchar*>(data.data());
    const qsizetype n = data.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return out;
    qsizetype i = 2;
    while (i < n) {
        if (p[i] != 0xFF) {
            // Stray bytes between segments: libjpeg skips them too.
            const void* ff = std::memchr(p + i, 0xFF, size_t(n - i));
            if (!ff)
                break;
            i = static_cast<const uchar*>(ff) - p;
        }
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i >= n)
            break;
        const uchar marker = p[i++];
        if (marker == 0xD9) {
            out.complete = out.scans > 0;
            break;
        }
        if (marker == 0x00 || standsAlone(marker))
            continue;
        if (i + 2 > n)
            break;
        const int len = (p[i] << 8) | p[i + 1];
        if (len < 2 || i + len > n)
            break;
        ++out.segments;
        if (isFrameHeader(marker) && !readFrame(p + i + 2, len - 2, marker, out, comps)) {
            out.size = QSize();
            break;
        }
        if (isMetadata(marker)) {
            if (++out.metadataSegments > stopAfterSegments)
                break;
            out.metadataBytes += len;
            if (marker == 0xE1 && out.exifOffset < 0 && len >= 8 && std::memcmp(p + i + 2, "Exif\0\0", 6) == 0) {
                out.exifOffset = i + 8;
                out.exifLength = len - 8;
            }
        }
        if (marker == 0xDA) {
            if (out.size.isEmpty())
                break;
            ++out.scans;
            out.blockScans += scanBlocks(p + i + 2, len - 2, comps);
            const qsizetype start = i + len;
            i = skipEntropyData(p, start, n);
            out.entropyBytes += i - start;
        } else {
            i += len;
        }
    }
    if (out.size.isEmpty())
        out.complete = false;
    return out;
}

QByteArray JpegWithoutAcScans(QByteArrayView data, const std::bitset<256>& components)
{
    const auto* p = reinterpret_cast<const uchar*>(data.data());
    const qsizetype n = data.size();
    QByteArray out;
    out.reserve(n / 4);
    qsizetype copied = 0;   // data before this index is in out or dropped
    qsizetype i = 2;
    while (i < n) {
        const void* ff = std::memchr(p + i, 0xFF, size_t(n - i));
        if (!ff)
            break;
        const qsizetype start = static_cast<const uchar*>(ff) - p;
        i = start;
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i >= n)
            break;
        const uchar marker = p[i++];
        if (marker == 0xD9) {
            out.append(data.sliced(copied, i - copied));
            return out;
        }
        if (marker == 0x00 || standsAlone(marker))
            continue;
        if (i + 2 > n)
            break;
        const int len = (p[i] << 8) | p[i + 1];
        if (len < 2 || i + len > n)
            break;
        if (marker != 0xDA) {
            i += len;
            continue;
        }
        // Scan header: count, two bytes a component (id first), then Ss, Se,
        // Ah/Al. An AC scan has exactly one component.
        const int count = len > 2 ? p[i + 2] : 0;
        const qsizetype spectralStart = i + 3 + 2 * qsizetype(count);
        const bool acScan = count == 1 && spectralStart < i + len && p[spectralStart] != 0
            && components.test(p[i + 3]);
        const qsizetype end = skipEntropyData(p, i + len, n);
        if (acScan) {
            out.append(data.sliced(copied, start - copied));
            copied = end;
        }
        i = end;
    }
    out.append(data.sliced(copied));
    return out;
}

// Beyond any bound a caller sets on metadata.
constexpr qint64 MaxWalkBytes = qint64(1) << 40;

JpegHead ScanJpegHead(const std::function<QByteArray(qint64, qint64)>& readAt, qint64 size, int stopAfterSegments)
{
    JpegHead out;
    qint64 i = 2;
    while (i + 4 <= size && out.metadataSegments <= stopAfterSegments && out.metadataBytes <= MaxWalkBytes) {
        const QByteArray header = readAt(i, 4);
        if (header.size() < 4 || uchar(header[0]) != 0xFF)
            break;
        const uchar marker = uchar(header[1]);
        if (marker == 0xFF) {
            ++i;   // fill byte
            continue;
        }
        if (marker == 0xDA || marker == 0xD9 || marker == 0x00 || standsAlone(marker))
            break;
        const int len = (uchar(header[2]) << 8) | uchar(header[3]);
        if (len < 2)
            break;
        ++out.segments;
        if (isMetadata(marker)) {
            ++out.metadataSegments;
            out.metadataBytes += len;
        }
        i += 2 + len;
    }
    return out;
}

int JpegScaleDenominator(QSize full, QSize target, qint64 maxPixels)
{
    if (full.isEmpty() || target.isEmpty())
        return 0;
    auto decoded = [&](int d) {
        return QSize((full.width() + d - 1) / d, (full.height() + d - 1) / d);
    };
    // Up to 1.5x stretch: a 12-MP photo then decodes at 1/8 (500x375) for the
    // 543-pixel box, some 15% faster than at 1/4, for slightly softer rows.
    auto sharpEnough = [&](QSize s) {
        return 3 * s.width() >= 2 * target.width() && 3 * s.height() >= 2 * target.height();
    };
    int d = 1;
    for (int candidate : {8, 4, 2}) {
        if (sharpEnough(decoded(candidate))) {
            d = candidate;
            break;
        }
    }
    while (qint64(decoded(d).width()) * decoded(d).height() > maxPixels) {
        if (d == 8)
            return 0;
        d *= 2;
    }
    return d;
}
