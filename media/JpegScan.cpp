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

// One marker segment met by walkSegments.
struct Segment {
    uchar marker;
    qsizetype start;       // the first 0xFF before the marker
    qsizetype at;          // the segment's length field (for the end-of-image marker: just after it)
    int length;            // what the length field says (0 for the end-of-image marker)
    qsizetype next;        // after the segment and, for a scan, its coded data
};

// Calls visit(segment) for each marker segment after the start-of-image
// marker, up to and including the end-of-image marker, until visit returns
// false or the data ends or breaks. Stray bytes between segments are
// skipped, as libjpeg does; markers that stand alone are passed over.
template <class Visit>
void walkSegments(const uchar* p, qsizetype n, Visit visit)
{
    qsizetype i = 2;
    while (i < n) {
        const void* ff = std::memchr(p + i, 0xFF, size_t(n - i));
        if (!ff)
            return;
        const qsizetype start = static_cast<const uchar*>(ff) - p;
        i = start;
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i >= n)
            return;
        const uchar marker = p[i++];
        if (marker == 0xD9) {
            visit(Segment{marker, start, i, 0, i});
            return;
        }
        if (marker == 0x00 || standsAlone(marker))
            continue;
        if (i + 2 > n)
            return;
        const int len = (p[i] << 8) | p[i + 1];
        if (len < 2 || i + len > n)
            return;
        const qsizetype next = marker == 0xDA ? skipEntropyData(p, i + len, n) : i + len;
        if (!visit(Segment{marker, start, i, len, next}))
            return;
        i = next;
    }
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
    walkSegments(p, n, [&](const Segment& s) {
        if (s.marker == 0xD9) {
            out.complete = out.scans > 0;
            return false;
        }
        ++out.segments;
        const uchar* body = p + s.at + 2;
        const int bodyLength = s.length - 2;
        if (isFrameHeader(s.marker) && !readFrame(body, bodyLength, s.marker, out, comps)) {
            out.size = QSize();
            return false;
        }
        if (isMetadata(s.marker)) {
            if (++out.metadataSegments > stopAfterSegments)
                return false;
            out.metadataBytes += s.length;
            if (s.marker == 0xE1 && out.exifOffset < 0 && s.length >= 8
                && std::memcmp(body, "Exif\0\0", 6) == 0) {
                out.exifOffset = s.at + 8;
                out.exifLength = s.length - 8;
            }
        }
        if (s.marker == 0xDA) {
            if (out.size.isEmpty())
                return false;
            ++out.scans;
            out.blockScans += scanBlocks(body, bodyLength, comps);
            out.entropyBytes += s.next - (s.at + s.length);
        }
        return true;
    });
    if (out.size.isEmpty())
        out.complete = false;
    return out;
}

QByteArray JpegWithoutAcScans(QByteArrayView data, const std::bitset<256>& components)
{
    const auto* p = reinterpret_cast<const uchar*>(data.data());
    QByteArray out;
    out.reserve(data.size() / 4);
    qsizetype copied = 0;   // data before this index is in out or left out
    walkSegments(p, data.size(), [&](const Segment& s) {
        if (s.marker == 0xD9) {
            out.append(data.sliced(copied, s.next - copied));
            copied = data.size();
            return false;
        }
        // Scan header: count, two bytes a component (id first), then Ss, Se,
        // Ah/Al. An AC scan has exactly one component.
        const qsizetype count = s.length > 2 ? p[s.at + 2] : 0;
        const qsizetype spectralStart = s.at + 3 + 2 * count;
        if (s.marker == 0xDA && count == 1 && spectralStart < s.at + s.length && p[spectralStart] != 0
            && components.test(p[s.at + 3])) {
            out.append(data.sliced(copied, s.start - copied));
            copied = s.next;
        }
        return true;
    });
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
