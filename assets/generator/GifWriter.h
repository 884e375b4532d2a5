#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <vector>

// A tiny GIF89a encoder for single-frame, palette images.
//
// Qt reads GIF but cannot write it, so the decorations are written here.
// Output: header, global colour table, one Graphic Control Extension (with
// the transparency flag when a transparent index is set), one image and the
// trailer. The pixel data is LZW-compressed with variable code widths up to
// 12 bits and a clear code whenever the code table fills up.
namespace gif {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<QRgb> palette;     // 1..256 entries (alpha is ignored)
    std::vector<uint8_t> pixels;   // width * height indices into palette
    int transparentIndex = -1;     // -1: no transparent colour
};

// What the LZW stage did; handy for checking that a given input really
// exercises code-width growth and table resets.
struct EncodeStats {
    int minCodeSize = 0;      // the LZW minimum code size written to the file
    int maxCodeWidth = 0;     // widest code emitted, in bits
    int tableResets = 0;      // clear codes emitted because the table was full
    int codesEmitted = 0;     // all codes, including clear and end codes
};

// True when the image is well-formed: size >= 1x1 and <= 65535, 1..256
// palette entries, one index per pixel, every index inside the palette and
// the transparent index (if any) inside the palette.
bool isValid(const IndexedImage &image);

// Encodes a whole GIF89a file. Returns an empty array for an invalid image.
QByteArray encode(const IndexedImage &image, EncodeStats *stats = nullptr);

// Writes encode(image) to a file; false on an invalid image or I/O error.
bool write(const QString &path, const IndexedImage &image);

// Converts an ARGB image to palette form. Pixels with alpha below
// alphaThreshold become the transparent colour (index 0, only present when
// such pixels exist); the others keep their un-premultiplied colour. When
// there are more distinct colours than fit, a median cut reduces them.
// Deterministic for a given input.
IndexedImage fromImage(const QImage &image, int alphaThreshold = 128);

} // namespace gif
