/*
 * Builds test inputs as byte arrays and as odd file-system entries. The first group encodes
 * solid-colour pictures through Qt, the GIF writer and the shared JPEG encoder. A second group
 * rewrites those bytes into broken forms, and another builds a 16-bit mono WAV with fixed header
 * offsets for the patch helpers. Every file-system helper first clears the path with removeAny, so
 * the new entry always replaces a file, link, FIFO or folder left at that path.
 */
#include "HostileFiles.h"

#include "PictureEncoders.h"

#include "GifWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace Hostile {

QByteArray encoded(const QColor& colour, const char* format, QSize size, bool progressive)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Quality and progressive scan are writer options; a format that has no such option is written
    // without them.
    writer.setQuality(92);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QByteArray gif(const QColor& colour, QSize size)
{
    gif::IndexedImage image;
    image.width = size.width();
    image.height = size.height();
    // Every pixel below is index 0, so the whole picture shows `colour`; the black second entry is
    // never used.
    image.palette = {colour.rgb(), qRgb(0, 0, 0)};
    image.pixels.assign(size_t(size.width() * size.height()), 0);
    return gif::encode(image);
}

QByteArray cmykJpeg(const QColor& colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return Encoders::jpeg(image, {.cmyk = true, .quality = 95});
}

QByteArray withFrameSize(QByteArray jpeg, int width, int height)
{
    // Starting at 2 skips the image's leading marker, and `i + 9 < size` keeps bytes i to i+8 in
    // range. Frame header bytes are marker (2), length (2), precision (1), then height and width
    // as big-endian 16-bit values. For 65535×65535, bytes i+5 to i+8 all become 0xFF. Only the
    // first frame marker found is patched; with none found, the bytes come back unchanged.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const uchar m = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && m >= 0xC0 && m <= 0xC2) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width);
            break;
        }
    }
    return jpeg;
}

QByteArray withEmptyScans(const QByteArray& progressiveJpeg, int scans)
{
    const qsizetype sos = progressiveJpeg.indexOf("\xFF\xDA");
    if (sos < 0)
        return {};
    // The big-endian segment length counts its own two bytes but not the marker, hence `2 +
    // length` below.
    const int length = (uchar(progressiveJpeg[sos + 2]) << 8) | uchar(progressiveJpeg[sos + 3]);
    const QByteArray scanHeader = progressiveJpeg.mid(sos, 2 + length);
    QByteArray out = progressiveJpeg.left(sos);
    // With `scans` of 0 the output is just the headers plus the end marker.
    out.reserve(out.size() + scanHeader.size() * scans + 2);
    for (int i = 0; i < scans; ++i)
        out += scanHeader;
    return out + QByteArray("\xFF\xD9", 2);
}

namespace {

using Encoders::pngChunk;
using Encoders::putBig32;

void putLittle16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void putLittle32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

} // namespace

// Width and height are stored big-endian as unsigned 32-bit values.
QByteArray pngHeader(int width, int height)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    putBig32(ihdr, quint32(width));
    putBig32(ihdr, quint32(height));
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    pngChunk(out, "IHDR", ihdr);
    // The data chunk is far too small for the claimed size.
    pngChunk(out, "IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    pngChunk(out, "IEND", {});
    return out;
}

QByteArray randomBytes(int count, quint32 seed)
{
    // The same seed always yields the same bytes, so a failing case can be repeated.
    QRandomGenerator random(seed);
    QByteArray out(count, '\0');
    for (char& c : out)
        c = char(random.bounded(256u));
    // Needs `count` of at least one.
    out[0] = 'Z'; // no picture format starts so
    return out;
}

QByteArray wav(int frames, int rate)
{
    QByteArray data;
    for (int i = 0; i < frames; ++i)
        putLittle16(data, quint16(qint16(std::lround(3000 * std::sin(i * 0.06)))));
    QByteArray out("RIFF");
    putLittle32(out, quint32(36 + data.size()));
    out += "WAVEfmt ";
    putLittle32(out, 16);
    putLittle16(out, 1);              // PCM
    putLittle16(out, 1);              // channels
    putLittle32(out, quint32(rate));
    // Byte rate is rate × 2 because each frame is one 16-bit channel.
    putLittle32(out, quint32(rate * 2));
    putLittle16(out, 2);              // block align
    putLittle16(out, 16);             // bits
    out += "data";
    putLittle32(out, quint32(data.size()));
    return out + data;
}

QByteArray patched16(QByteArray bytes, int offset, quint16 value)
{
    // `bytes` is taken by value, so the caller's array stays as it was. `offset + 2` must not
    // exceed the size.
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

QByteArray patched32(QByteArray bytes, int offset, quint32 value)
{
    // `offset + 4` must not exceed the size.
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

void removeAny(const QString& path)
{
    const QFileInfo info(path);
    // A link to a folder goes to unlink, which removes only the link and leaves its target alone.
    // A missing path falls through to unlink, whose failure is ignored.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        ::unlink(QFile::encodeName(path).constData());
}

bool write(const QString& path, const QByteArray& bytes)
{
    // Clearing the path first means a FIFO, link or folder there is replaced rather than opened or
    // followed.
    removeAny(path);
    QFile f(path);
    // True only when the open succeeds and every byte is written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool makeFifo(const QString& path)
{
    removeAny(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool makeSymlink(const QString& target, const QString& path)
{
    removeAny(path);
    // The target is not checked, so dangling or self-referring links can be made.
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

bool makeDirectory(const QString& path)
{
    removeAny(path);
    // mkpath also creates any missing parent folders.
    return QDir().mkpath(path);
}

bool makeSparse(const QString& path, qint64 size, const QByteArray& head)
{
    if (!write(path, head))
        return false;
    QFile f(path);
    // Growing the file past `head` adds a tail that reads as zeros. A `size` below the head's
    // length truncates the head.
    return f.resize(size);
}

} // namespace Hostile
