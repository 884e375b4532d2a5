#pragma once
// Picture files made on the fly: ordinary ones, and hand-built odd and
// hostile ones, each recognisable by its colour.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace Fixtures {

// One colour with a little noise, so that JPEG data fills most of the file.
QImage noisy(QSize size, const QColor& colour);
// Four solid quadrants: top-left, top-right, bottom-left, bottom-right.
QImage quadrants(QSize size, const QColor& tl, const QColor& tr, const QColor& bl, const QColor& br);

QByteArray encode(const QImage& image, const char* format, bool progressive = false);
// A GIF whose one pixel has that colour, on a logical screen of that size
// (Qt has no GIF writer).
QByteArray gif(const QColor& colour, QSize screen = QSize(1, 1));
// A CMYK JPEG the way Adobe writes it (inverted ink values).
QByteArray cmykJpeg(QSize size, const QColor& colour);
// A valid 1-bit grey PNG of that size, small on disk however large.
QByteArray blankPng(int width, int height);

// The JPEG with an EXIF APP1 segment holding the orientation tag (1..8).
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation);
// The JPEG with its frame header claiming another size.
QByteArray withFrameSize(const QByteArray& jpeg, int width, int height);
// A progressive JPEG's header and first scan header repeated `scans` times,
// each scan without data, then the end marker.
QByteArray withEmptyScans(const QByteArray& progressiveJpeg, int scans);

bool write(const QString& path, const QByteArray& bytes);

// Whether two colours match within the loss of a JPEG round trip.
bool near(const QColor& a, const QColor& b);

} // namespace Fixtures
