#pragma once
// Files made on the fly for the reliability tests: ordinary pictures in other
// formats, broken and hostile pictures, WAV files honest or lying, and the
// odd things a user's folder can hold (FIFOs, links, folders, huge files).
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace Hostile {

// A solid picture encoded in a Qt-written format ("JPEG", "PNG", "BMP").
QByteArray encoded(const QColor& colour, const char* format, QSize size = {64, 64}, bool progressive = false);
// A solid GIF (Qt reads GIF but writes none).
QByteArray gif(const QColor& colour, QSize size = {16, 16});
// A CMYK JPEG as Adobe writes it (inverted ink values), showing that colour.
QByteArray cmykJpeg(const QColor& colour, QSize size = {32, 32});
// The JPEG with its frame header claiming another size.
QByteArray withFrameSize(QByteArray jpeg, int width, int height);
// A progressive JPEG's headers, then its first scan header repeated `scans`
// times without data, then the end marker.
QByteArray withEmptyScans(const QByteArray& progressiveJpeg, int scans);
// A PNG header claiming that size, with one empty data chunk.
QByteArray pngHeader(int width, int height);
// Seeded random bytes that start with no known picture signature.
QByteArray randomBytes(int count, quint32 seed);

// A 16-bit mono WAV: `frames` frames of a soft tone at `rate`.
QByteArray wav(int frames = 4410, int rate = 44100);
// Patches a little-endian field of a WAV made by wav(): offsets as in the
// canonical 44-byte header (22 channels, 24 rate, 34 bits, 40 data size).
QByteArray patched16(QByteArray bytes, int offset, quint16 value);
QByteArray patched32(QByteArray bytes, int offset, quint32 value);

// File system helpers; each replaces whatever the path held. False on failure.
bool write(const QString& path, const QByteArray& bytes);
bool makeFifo(const QString& path);
bool makeSymlink(const QString& target, const QString& path);
bool makeDirectory(const QString& path);
// A file of that size holding no data blocks (reads as zeros), made instantly.
bool makeSparse(const QString& path, qint64 size, const QByteArray& head = {});
// Removes a file, link or folder tree.
void removeAny(const QString& path);

} // namespace Hostile
