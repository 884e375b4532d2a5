// PNG, GIF and BMP through Qt's own readers, which decode them whole: the
// header's size is checked against the budget first, and a PNG reaches the
// reader with only the chunks that make its picture (no colour profile to
// complain about, no text to inflate, only the first frame of an APNG).
#include "media/PictureDecoders.h"
#include "media/PictureLimits.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

using namespace PictureLimits;

namespace {

quint32 be32(QByteArrayView d, qsizetype i)
{
    return qFromBigEndian<quint32>(d.data() + i);
}

// Bytes of decoded samples per pixel for a PNG header, or 0 when it is broken.
int pngSampleBytes(int depth, int colourType)
{
    const int channels = colourType == 0 ? 1 : colourType == 2 ? 3 : colourType == 3 ? 1
                       : colourType == 4 ? 2 : colourType == 6 ? 4 : 0;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
        return 0;
    return channels * (depth == 16 ? 2 : 1);
}

} // namespace

QByteArray EssentialPng(QByteArrayView data)
{
    if (data.size() < 33)
        return {};
    QByteArray out;
    out.reserve(data.size());
    out.append(data.first(8));
    qsizetype i = 8;
    bool header = false;
    while (i + 12 <= data.size()) {
        const quint32 length = be32(data, i);
        if (length > quint32(data.size() - i - 12))
            return {};
        const QByteArrayView type = data.sliced(i + 4, 4);
        const qsizetype chunk = 12 + qsizetype(length);
        if (!header) {
            if (type != "IHDR" || length != 13)
                return {};
            const qint64 w = be32(data, i + 8);
            const qint64 h = be32(data, i + 12);
            const int perPixel = pngSampleBytes(uchar(data[i + 16]), uchar(data[i + 17]));
            if (w == 0 || h == 0 || w > 65535 || h > 65535 || perPixel == 0 || w * h > MaxWholePixels
                || w * h * perPixel > MaxWholeSampleBytes)
                return {};
            header = true;
        }
        if (type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "IDAT" || type == "IEND")
            out.append(data.sliced(i, chunk));
        i += chunk;
        if (type == "IEND")
            return out;
    }
    return {};
}

namespace {

// Qt's GIF reader reports the first frame's size but fills the whole
// logical screen, which the header gives.
QSize gifScreen(QByteArrayView data)
{
    if (data.size() < 10)
        return {};
    return QSize(qFromLittleEndian<quint16>(data.data() + 6), qFromLittleEndian<quint16>(data.data() + 8));
}

// Whether an uncompressed BMP holds all the rows its header promises (Qt's
// reader would show a cut file with its missing rows blank).
bool bmpComplete(QByteArrayView data)
{
    if (data.size() < 30)
        return false;
    const quint32 dibSize = qFromLittleEndian<quint32>(data.data() + 14);
    if (dibSize < 40 || data.size() < 34)
        return true;   // the old OS/2 header: left to the reader
    const qint64 offset = qFromLittleEndian<quint32>(data.data() + 10);
    const qint64 width = qAbs(qint64(qFromLittleEndian<qint32>(data.data() + 18)));
    const qint64 height = qAbs(qint64(qFromLittleEndian<qint32>(data.data() + 22)));
    const int bits = qFromLittleEndian<quint16>(data.data() + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data.data() + 30);
    if (compression != 0 && compression != 3 && compression != 6)
        return true;   // run-length coded: its length is not known before decoding
    if (width > 65535 || height > 65535 || bits > 64)
        return false;
    const qint64 stride = (width * bits + 31) / 32 * 4;
    return offset + stride * height <= data.size();
}

} // namespace

QImage DecodeWithQt(QByteArrayView data, PictureKind kind)
{
    QByteArray bytes;
    const char* format = "bmp";
    if (kind == PictureKind::Png) {
        bytes = EssentialPng(data);
        format = "png";
    } else {
        if (kind == PictureKind::Gif) {
            format = "gif";
            const QSize screen = gifScreen(data);
            if (screen.isEmpty() || pixels(screen) > MaxWholePixels)
                return {};
        }
        if (kind == PictureKind::Bmp && !bmpComplete(data))
            return {};
        bytes = data.toByteArray();
    }
    if (bytes.isEmpty())
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize full = reader.size();
    if (full.isEmpty() || pixels(full) > MaxWholePixels || pixels(full) * 4 > MaxWholeSampleBytes)
        return {};
    return reader.read();
}
