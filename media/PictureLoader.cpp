// LoadPictureFile: read the whole file, judge it by content, then decode it
// at about the box's size. May run on the UI thread during a spin or on any
// worker thread: every limit (PictureLimits and each decoder's own) keeps a
// hostile or absurd file from stalling the program or eating memory, and no
// decoder keeps state between calls.
#include "media/PictureLoader.h"

#include "media/JpegScan.h"
#include "media/PictureDecoders.h"
#include "media/PictureFile.h"
#include "media/PictureLimits.h"
#include "media/RegularFile.h"

#include <libheif/heif.h>
#include <new>

using namespace PictureLimits;

PictureKind SniffPicture(QByteArrayView data)
{
    if (data.startsWith("\xFF\xD8"))
        return PictureKind::Jpeg;
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return PictureKind::Png;
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return PictureKind::Gif;
    if (data.startsWith("BM") && data.size() >= 26)
        return PictureKind::Bmp;
    if (data.size() >= 16 && data.startsWith("RIFF") && data.sliced(8, 4) == "WEBP")
        return PictureKind::Webp;
    if (data.startsWith("II*\0") || data.startsWith("MM\0*"))
        return PictureKind::Tiff;
    if (data.size() >= 12 && data.sliced(4, 4) == "ftyp"
        && heif_check_filetype(reinterpret_cast<const uint8_t*>(data.data()), int(qMin<qsizetype>(data.size(), 64)))
            == heif_filetype_yes_supported)
        return PictureKind::Heif;
    return PictureKind::Unknown;
}

namespace {

// What the file's first bytes, and the JPEG segment headers they lead to,
// already refuse: reading a 64-MB file costs some 100 ms of page faults here.
bool worthReading(const RegularFile& file)
{
    const PictureKind kind = SniffPicture(file.readAt(0, 64));
    if (kind == PictureKind::Unknown)
        return false;
    if (kind != PictureKind::Jpeg)
        return true;
    using namespace JpegLimits;
    const JpegHead head = ScanJpegHead([&](qint64 at, qint64 n) { return file.readAt(at, n); }, file.size(),
                                       MaxMetadataSegments);
    return head.metadataSegments <= MaxMetadataSegments && head.metadataBytes <= MaxMetadataBytes;
}

QImage decode(QByteArrayView data, QSize box)
{
    switch (const PictureKind kind = SniffPicture(data)) {
    case PictureKind::Jpeg: return DecodeJpeg(data, box);
    case PictureKind::Webp: return DecodeWebp(data, box);
    case PictureKind::Heif: return DecodeHeif(data, box);
    case PictureKind::Tiff: return DecodeTiff(data, box);
    case PictureKind::Png: {
        const QByteArray png = EssentialPng(data);
        return png.isEmpty() ? QImage() : DecodePng(png, box);
    }
    case PictureKind::Gif:
    case PictureKind::Bmp: return DecodeWithQt(data, kind);
    case PictureKind::Unknown: break;
    }
    return {};
}

} // namespace

QImage LoadPictureFile(const QString& path, QSize size)
{
    if (size.isEmpty() || pixels(size) > MaxWholePixels)
        return {};
    try {
        const QString file = FindPictureFile(path);
        if (file.isEmpty())
            return {};
        const QByteArray data = ReadPictureFile(file, MaxFileBytes, worthReading);
        if (data.isEmpty())
            return {};
        QImage image = decode(data, size);
        if (image.isNull())
            return {};
        if (image.size() != size)
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage::Format fast =
            image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        if (image.format() != fast)
            image.convertTo(fast);
        return image;
    } catch (const std::bad_alloc&) {
        return {};
    }
}
