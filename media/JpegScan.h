#pragma once
// A quick walk over a JPEG's markers, so that files libjpeg would spend far
// too long or far too much memory on can be refused before decoding.
#include <QByteArrayView>
#include <QSize>
#include <bitset>
#include <functional>

struct JpegLayout {
    QSize size;                   // from the frame header; empty when missing or broken
    int components = 0;
    bool progressive = false;
    bool arithmetic = false;      // arithmetic-coded (SOF9..SOF15)
    int scans = 0;                // start-of-scan markers before the end
    bool complete = false;        // the end-of-image marker follows the scans
    qint64 blocks = 0;            // 8x8 blocks of all components, padded to whole MCUs
    qint64 blockScans = 0;        // blocks each scan runs over, summed over the scans
    qint64 coefficientBytes = 0;  // libjpeg's whole-image buffer for multi-scan files
    qint64 entropyBytes = 0;      // coded data of all scans
    int segments = 0;             // marker segments of every kind, scans included
    int metadataSegments = 0;     // APPn and COM segments
    qint64 metadataBytes = 0;
    qsizetype exifOffset = -1;    // TIFF header of the first EXIF segment, or -1
    qsizetype exifLength = 0;
};

// Walks the markers of data; stops at the first end-of-image marker, so
// anything appended after it (a second picture, a preview) is not looked at.
// Stops early, incomplete, once metadataSegments passes stopAfterSegments.
JpegLayout ScanJpeg(QByteArrayView data, int stopAfterSegments = 1 << 30);

// A progressive file without the AC scans (spectral start above 0) of the
// components whose ids are set in `components`: every DC scan, first and
// refining, and every other segment stay as they are. Meant for a file
// ScanJpeg walked to its end; the copy ends at the first end-of-image marker.
QByteArray JpegWithoutAcScans(QByteArrayView data, const std::bitset<256>& components);

// The segments before the first scan, walked by reading only their headers
// (readAt(offset, count) gives the file's bytes there): a file of hundreds of
// large metadata segments is told without reading it all.
struct JpegHead {
    int segments = 0;
    int metadataSegments = 0;
    qint64 metadataBytes = 0;
};
JpegHead ScanJpegHead(const std::function<QByteArray(qint64 offset, qint64 count)>& readAt, qint64 size,
                      int stopAfterSegments);

// libjpeg scale denominator (1, 2, 4 or 8) for showing a picture of size full
// stretched to target: the smallest decode that stretches no side by more than
// 1.5x, shrunk further while it has more than maxPixels; 0 when 1/8 still does.
int JpegScaleDenominator(QSize full, QSize target, qint64 maxPixels);
