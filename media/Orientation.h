#pragma once
// Turning a stored picture upright by its orientation tag (EXIF and TIFF
// share the values 1..8: 1 upright, 6 turned a quarter clockwise, ...).
#include <QByteArrayView>
#include <QImage>

// The orientation in EXIF data that starts at its TIFF header ("II*\0" or
// "MM\0*"); 1 when there is none or it is broken.
int ExifOrientation(QByteArrayView tiff);

// Whether the orientation swaps width and height.
bool OrientationSwapsSides(int orientation);

// The picture turned and mirrored as the orientation asks.
QImage Upright(const QImage& stored, int orientation);
