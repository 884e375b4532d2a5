/*
 * Builds test pictures and the picture files made from them. Images come as noisy single colours
 * or four solid quadrants, and are encoded through Qt's writers or the Encoders functions. GIF and
 * PNG files are assembled byte by byte. A set of JPEG edits uses `segment` to find a marker's
 * offset, then inserts an EXIF orientation, patches the frame size at fixed distances from that
 * offset, or repeats the first scan header. `write` stores bytes on disk, and `near` compares
 * colours with a tolerance of 40 on each channel.
 */
#include "PictureFixtures.h"

#include "PictureEncoders.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Fixtures {

namespace {

// Offset of the first segment with that marker before the image data; -1 when absent.
qsizetype segment(const QByteArray& jpeg, uchar marker)
{
    // Starts right after the two-byte start-of-image marker, so a file shorter than 6 bytes never
    // enters the loop and gives -1.
    qsizetype i = 2;
    // Stops at the first segment start that is not 0xFF, or when fewer than 4 bytes remain for the
    // marker and its length.
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const uchar m = uchar(jpeg[i + 1]);
        if (m == marker)
            return i;
        // Start of scan (0xDA) and end of image (0xD9) end the headers, so a marker that only
        // appears after them is reported absent.
        if (m == 0xDA || m == 0xD9)
            return -1;
        // The big-endian length counts its own two bytes but not the marker, hence the extra 2.
        // For example, a segment at 2 with length 16 puts the next marker at 20.
        i += 2 + ((uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]));
    }
    return -1;
}

// Writes the low 16 bits big-endian, as JPEG and EXIF (MM) fields here need.
void put16(QByteArray& out, int v)
{
    out.append(char(v >> 8)).append(char(v));
}

using Encoders::pngChunk;

// Big-endian 32-bit writer shared with the encoders, used for the PNG header and the EXIF fields.
void put32(QByteArray& out, quint32 v)
{
    Encoders::putBig32(out, v);
}

} // namespace

// Every call gives the same pixels for the same size and colour, because the generator is seeded
// with a constant.
QImage noisy(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // bounded(25) gives 0..24, so each pixel is shifted by -12..12 on all three channels
            // at once. For example, 210 becomes 198..222, clamped to 0..255.
            const int n = int(random.bounded(25u)) - 12;
            line[x] = qRgb(qBound(0, colour.red() + n, 255), qBound(0, colour.green() + n, 255),
                           qBound(0, colour.blue() + n, 255));
        }
    }
    return image;
}

QImage quadrants(QSize size, const QColor& tl, const QColor& tr, const QColor& bl, const QColor& br)
{
    // 24-bit to keep a 50-MP picture at 150 MB while it is encoded.
    QImage image(size, QImage::Format_RGB888);
    // With an odd width the right half gets the extra column. Width 5 gives half 2, so x 0..1 is
    // left and 2..4 is right.
    const int half = size.width() / 2;
    for (int y = 0; y < size.height(); ++y) {
        const bool top = y < size.height() / 2;
        // Only the first row of each half is painted pixel by pixel, and every other row is copied
        // from the one above. This keeps a 50-MP picture cheap to build. With a height of 1, both
        // tests name row 0.
        if (y != 0 && y != size.height() / 2) {
            std::memcpy(image.scanLine(y), image.scanLine(y - 1), size_t(image.bytesPerLine()));
            continue;
        }
        uchar* line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const QColor& c = x < half ? (top ? tl : bl) : (top ? tr : br);
            // Format_RGB888 keeps three bytes per pixel in R, G, B order, so pixel x starts at
            // byte 3x.
            line[3 * x] = uchar(c.red());
            line[3 * x + 1] = uchar(c.green());
            line[3 * x + 2] = uchar(c.blue());
        }
    }
    return image;
}

QByteArray encode(const QImage& image, const char* format, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    // An empty array stands for any failure of the writer, such as a format name Qt has no writer
    // for.
    return writer.write(image) ? bytes : QByteArray();
}

QByteArray gif(const QColor& colour, QSize screen)
{
    QByteArray out("GIF89a", 6);
    // GIF stores the logical screen sides little-endian, low byte first.
    for (const int side : {screen.width(), screen.height()})
        out.append(char(side & 0xFF)).append(char(side >> 8));
    out.append(QByteArray("\x80\x00\x00", 3));   // two-colour table
    // The colour is entry 0 of the two-entry table and black (the three zeros) is entry 1.
    out.append(char(colour.red())).append(char(colour.green())).append(char(colour.blue()));
    out.append(QByteArray("\x00\x00\x00", 3));
    // One image: LZW codes clear, 0, end at 3 bits.
    out.append(QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B", 16));
    return out;
}

QByteArray cmykJpeg(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // Only the inverted-CMYK flag and the quality are set; the rest keep JpegOptions' defaults.
    return Encoders::jpeg(image, {.cmyk = true, .quality = 90});
}

QByteArray blankPng(int width, int height)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    put32(header, quint32(width));
    put32(header, quint32(height));
    header.append(QByteArray("\x01\x00\x00\x00\x00", 5));   // 1-bit grey
    pngChunk(out, "IHDR", header);
    // Each row is one filter byte plus one bit per pixel rounded up to whole bytes. For 5000x5000
    // that is 1 + 625 = 626 bytes a row, or 3,130,000 zero bytes, which deflate to very little.
    const QByteArray rows(qsizetype(height) * (1 + (width + 7) / 8), '\0');
    // What remains after the length prefix is the zlib stream that an IDAT chunk holds.
    pngChunk(out, "IDAT", qCompress(rows).mid(4));   // qCompress prefixes the length
    pngChunk(out, "IEND", {});
    return out;
}

QByteArray withExifOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray exif("Exif\0\0MM\0\x2A", 10);
    put32(exif, 8);       // first directory right after the TIFF header
    put16(exif, 1);       // one entry
    put16(exif, 0x0112);  // orientation
    put16(exif, 3);       // unsigned short
    put32(exif, 1);
    // A short value sits in the first two of the entry's four value bytes, with the rest zero.
    put16(exif, orientation);
    put16(exif, 0);
    put32(exif, 0);       // no next directory
    QByteArray segment("\xFF\xE1", 2);
    // The segment length counts its own two bytes plus the payload, but not the FF E1 marker.
    put16(segment, int(exif.size()) + 2);
    // The APP1 segment goes directly after the start-of-image marker, ahead of every segment
    // already in the file.
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

QByteArray withFrameSize(const QByteArray& jpeg, int width, int height)
{
    QByteArray out = jpeg;
    // Baseline frames (SOF0) are tried first, then progressive ones (SOF2); a file with neither
    // gives an empty array.
    qsizetype sof = segment(out, 0xC0);
    if (sof < 0)
        sof = segment(out, 0xC2);
    if (sof < 0)
        return {};
    // From the marker: 2 marker bytes, 2 length bytes and 1 precision byte come first, so the
    // height is at +5..+6 and the width at +7..+8, both big-endian.
    out[sof + 5] = char(height >> 8);
    out[sof + 6] = char(height);
    out[sof + 7] = char(width >> 8);
    out[sof + 8] = char(width);
    return out;
}

QByteArray withEmptyScans(const QByteArray& progressiveJpeg, int scans)
{
    const qsizetype sos = segment(progressiveJpeg, 0xDA);
    if (sos < 0)
        return {};
    const int length = (uchar(progressiveJpeg[sos + 2]) << 8) | uchar(progressiveJpeg[sos + 3]);
    QByteArray out = progressiveJpeg.left(sos);
    // Copies the first SOS marker and its header only, without its entropy-coded data, `scans`
    // times, then ends the file.
    out.append(progressiveJpeg.mid(sos, 2 + length).repeated(scans));
    out.append("\xFF\xD9");
    return out;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 40 && qAbs(a.green() - b.green()) <= 40 && qAbs(a.blue() - b.blue()) <= 40;
}

} // namespace Fixtures
