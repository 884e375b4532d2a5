#pragma once
// Our own encoders for every picture format the loader reads, so that tests,
// benchmarks and fuzz seeds make their pictures on the fly (no sample files).
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>

namespace Encoders {

// Byte-level pieces shared by every hand-made file.
void putBig32(QByteArray& out, quint32 v);
// A PNG chunk: length, type, data and its CRC.
void pngChunk(QByteArray& out, const char* type, const QByteArray& data);

struct JpegOptions {
    bool progressive = false;
    int sampling = 420;       // 420, 422 or 444
    bool arithmetic = false;
    int restartRows = 0;      // a restart marker every that many MCU rows
    bool grey = false;
    bool cmyk = false;        // Adobe's inverted inks, as Photoshop writes them
    int quality = 90;
};
QByteArray jpeg(const QImage& image, const JpegOptions& options = {});

QByteArray webp(const QImage& image, bool lossless = false, int quality = 80);
// Frames of the canvas's size, one after another.
QByteArray animatedWebp(const QList<QImage>& frames);

enum class HeifCodec { Hevc, Av1 };
// With an orientation other than 1 the file stores the picture turned the
// other way and tells the reader to turn it back (irot/imir), so a reader
// that follows it shows `image`. A thumbnail, if given, is stored scaled to
// fit `thumbnailSide`.
QByteArray heif(const QImage& image, HeifCodec codec, int orientation = 1, const QImage& thumbnail = {},
                int thumbnailSide = 0, int quality = 60);

// Deflate-compressed RGB; the orientation tag as given, the rows stored so
// that a reader following it shows `image`.
QByteArray tiff(const QImage& image, int orientation = 1);

// A GIF with one solid frame per colour, each covering the screen.
QByteArray animatedGif(const QList<QColor>& frames, QSize size);

// The picture as it must be stored so that the orientation turns it back to
// `upright` (the inverse turn).
QImage storedFor(const QImage& upright, int orientation);

// JPEG surgery: `count` segments of that marker, each `payload` bytes, put
// right after the start marker.
QByteArray withSegments(const QByteArray& jpeg, uchar marker, int count, int payload);
// A PNG of that size and bit depth (8 or 16) in RGB, one colour, made
// without encoding it pixel by pixel.
QByteArray solidPng(QSize size, int depth, const QColor& colour);

} // namespace Encoders
