#pragma once
// A quick walk over a JPEG's markers, so that files libjpeg would spend far
// too long or far too much memory on can be refused before decoding.
#include <QByteArrayView>
#include <QSize>

struct JpegLayout {
    QSize size;                   // from the frame header; empty when missing or broken
    int components = 0;
    bool progressive = false;
    int scans = 0;                // start-of-scan markers before the end
    bool complete = false;        // the end-of-image marker follows the scans
    qint64 coefficientBytes = 0;  // libjpeg's whole-image buffer for multi-scan files
};

// Walks the markers of data; stops at the first end-of-image marker, so
// anything appended after it (a second picture, a preview) is not looked at.
JpegLayout ScanJpeg(QByteArrayView data);

// libjpeg scale denominator (1, 2, 4 or 8) for showing a picture of size full
// stretched to target: the smallest decode that stretches no side by more than
// 1.5x, shrunk further while it has more than maxPixels; 0 when 1/8 still does.
int JpegScaleDenominator(QSize full, QSize target, qint64 maxPixels);
