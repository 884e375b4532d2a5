// LoadPictureFile: read the whole file, judge it, then decode it at about the
// box's size. Runs on the UI thread during a spin, so every limit below keeps a
// hostile or absurd file from stalling the program or eating memory.
#include "media/JpegScan.h"
#include "media/PictureFile.h"
#include "media/Pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <new>

namespace {

// More than twice the largest 50-MP phone JPEG; decode time grows with size.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
// Largest image decoded whole (formats without DCT scaling, or a JPEG's
// scaled decode): a 12-MP photo saved as PNG still shows, in 48 MB.
constexpr qint64 MaxDecodePixels = 4000 * 3000;
// 200-MP phone photos still pass; at 1/8 they decode to about 3 MP.
constexpr qint64 MaxJpegPixels = 16384LL * 16384;
// Real progressive files have about 10 scans; libjpeg runs each over the
// whole picture, so thousands of tiny scans would take seconds.
constexpr int MaxJpegScans = 100;
// Progressive and other multi-scan files need every coefficient in memory
// whatever the scale: 36 MB for 12 MP, 150 MB and over a second for 50 MP.
// 64 MB lets progressive pictures up to about 20 MP through.
constexpr qint64 MaxJpegCoefficientBytes = 64 * 1024 * 1024;

qint64 pixels(QSize s)
{
    return qint64(s.width()) * s.height();
}

// Refuses JPEGs that libjpeg would spend far too long or too much memory on.
bool acceptableJpeg(const QByteArray& data)
{
    const JpegLayout jpeg = ScanJpeg(data);
    // A file still being copied has no end marker yet: refused rather than
    // shown half grey.
    if (!jpeg.complete || pixels(jpeg.size) > MaxJpegPixels || jpeg.scans > MaxJpegScans)
        return false;
    return !(jpeg.progressive || jpeg.scans > 1) || jpeg.coefficientBytes <= MaxJpegCoefficientBytes;
}

// Qt's GIF reader reports the first frame's size but fills the whole
// logical screen, which the header gives.
QSize gifScreen(const QByteArray& data)
{
    if (data.size() < 10 || !data.startsWith("GIF8"))
        return {};
    const auto le16 = [&](int i) { return uchar(data[i]) | uchar(data[i + 1]) << 8; };
    return QSize(le16(6), le16(8));
}

QImage decode(QByteArray& data, QSize size)
{
    const bool jpeg = data.startsWith("\xFF\xD8");
    if (jpeg && !acceptableJpeg(data))
        return {};
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isEmpty())
        return {};
    // The reader scales before it turns the picture upright.
    const bool sideways = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize target = sideways ? size.transposed() : size;
    if (jpeg) {
        const int d = JpegScaleDenominator(full, target, MaxDecodePixels);
        if (d == 0)
            return {};
        // Rounded down, so that the reader picks exactly 1/d (it rounds its
        // ratio down to a power of two); when a side is no multiple of d it
        // then squeezes that side by one pixel.
        if (d > 1)
            reader.setScaledSize(QSize(std::max(1, full.width() / d), std::max(1, full.height() / d)));
    } else if (pixels(full) > MaxDecodePixels || pixels(gifScreen(data)) > MaxDecodePixels) {
        return {};
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage::Format fast = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != fast)
        image.convertTo(fast);
    return image;
}

} // namespace

QImage LoadPictureFile(const QString& path, QSize size)
{
    if (size.isEmpty() || pixels(size) > MaxDecodePixels)
        return {};
    try {
        const QString file = FindPictureFile(path);
        if (file.isEmpty())
            return {};
        QByteArray data = ReadPictureFile(file, MaxFileBytes);
        if (data.isEmpty())
            return {};
        return decode(data, size);
    } catch (const std::bad_alloc&) {
        return {};
    }
}
