#pragma once
// The bounds every picture decoder works within. A file users drop beside
// the program may be anything; these keep a broken or hostile one to a quick
// refusal, while every genuine photo (phones save 12 to 200 MP) still shows.
#include <QSize>
#include <QtGlobal>

namespace PictureLimits {

// More than twice the largest 50-MP phone JPEG; a 100-MP JPEG at quality 92
// is about 40 MB. Decode time grows with the file's size.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

// Formats that cannot scale while decoding (HEIF, AVIF, TIFF, PNG, BMP, GIF,
// animated WebP) are decoded whole, only up to 16 MP and 64 MB of decoded
// samples: a 12-MP iPhone HEIC (4032x3024) and a 16-MP 4:3 photo pass, a
// 12-MP 16-bit PNG (72 MB of samples, 0.8 s to inflate and convert) does not.
constexpr qint64 MaxWholePixels = 4608LL * 3472;
constexpr qint64 MaxWholeSampleBytes = 64 * 1024 * 1024;

// JPEG and still WebP decode at about the box's size, so only their header
// size and their own proportions below bound them.
constexpr qint64 MaxJpegPixels = 16384LL * 16384;
constexpr qint64 MaxWebpPixels = 16383LL * 16383;

// A JPEG decoded scaled still ends as at most this many pixels.
constexpr qint64 MaxScaledPixels = 4096LL * 4096;

namespace JpegLimits {
// Phones write fewer than 20 APPn segments (EXIF, XMP, MPF, an ICC profile
// in a few chunks); a portrait photo's depth map in extended XMP takes some
// 50 segments and a few MB.
constexpr int MaxMetadataSegments = 256;
constexpr qint64 MaxMetadataBytes = 16 * 1024 * 1024;
// Segments of every kind: tables come a few per scan.
constexpr int MaxSegments = 4096;
} // namespace JpegLimits

inline qint64 pixels(QSize s)
{
    return qint64(s.width()) * s.height();
}

} // namespace PictureLimits
