/*
 * Reads the orientation tag (0x0112) from the first directory of EXIF data that starts at its TIFF
 * header, and turns a decoded picture upright by it. Any malformed or missing piece yields 1,
 * which Upright leaves unchanged.
 */
#include "media/Orientation.h"

#include <QTransform>

int ExifOrientation(QByteArrayView tiff)
{
    const auto* p = reinterpret_cast<const uchar*>(tiff.data());
    const qsizetype n = tiff.size();
    if (n < 8)
        return 1;
    const bool little = p[0] == 'I' && p[1] == 'I';
    if (!little && !(p[0] == 'M' && p[1] == 'M'))
        return 1;
    auto u16 = [&](qsizetype i) { return little ? p[i] | p[i + 1] << 8 : p[i] << 8 | p[i + 1]; };
    auto u32 = [&](qsizetype i) {
        return little ? quint32(u16(i)) | quint32(u16(i + 2)) << 16 : quint32(u16(i)) << 16 | quint32(u16(i + 2));
    };
    const quint32 ifd = u32(4);
    // The directory offset must leave room for its two-byte entry count: with n = 8, an offset of
    // 8 fails, since 8 > 6.
    if (ifd < 8 || ifd > quint32(n - 2))
        return 1;
    const int entries = u16(ifd);
    for (int e = 0; e < entries; ++e) {
        const qsizetype entry = qsizetype(ifd) + 2 + 12 * qsizetype(e);
        // Entries are 12 bytes each after the count; the walk stops at the first one that would
        // run past the data.
        if (entry + 12 > n)
            break;
        if (u16(entry) == 0x0112) {
            const int value = u16(entry + 8);   // a SHORT sits at the start of the value field
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

bool OrientationSwapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

QImage Upright(const QImage& stored, int orientation)
{
    const QTransform quarter = QTransform().rotate(90);
    switch (orientation) {
    case 2: return stored.mirrored(true, false);
    case 3: return stored.mirrored(true, true);
    case 4: return stored.mirrored(false, true);
    // For 5, the picture is turned a quarter clockwise, then mirrored left to right.
    case 5: return stored.transformed(quarter).mirrored(true, false);
    case 6: return stored.transformed(quarter);
    case 7: return stored.transformed(quarter).mirrored(false, true);
    case 8: return stored.transformed(QTransform().rotate(270));
    default: return stored;
    }
}
