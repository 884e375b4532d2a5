// TIFF through libtiff's RGBA interface, which handles every photometric
// kind and compression libtiff knows; decoded whole within the budget.
#include "media/Orientation.h"
#include "media/PictureDecoders.h"
#include "media/PictureLimits.h"

#include <cstring>
#include <tiffio.h>

using namespace PictureLimits;

namespace {

// A 16-MP picture in rows of one pixel has 4,600 strips; in tiles of
// 16x16 pixels, 62,000. Each strip or tile is its own small decode.
constexpr quint64 MaxPieces = 65536;
constexpr tmsize_t MaxSingleAllocation = 256 * 1024 * 1024;

struct Memory {
    QByteArrayView data;
    toff_t at = 0;
};

tmsize_t readMemory(thandle_t h, void* buffer, tmsize_t size)
{
    auto* m = static_cast<Memory*>(h);
    const toff_t left = m->at < toff_t(m->data.size()) ? toff_t(m->data.size()) - m->at : 0;
    const tmsize_t n = size < 0 ? 0 : tmsize_t(qMin<toff_t>(left, toff_t(size)));
    std::memcpy(buffer, m->data.data() + m->at, size_t(n));
    m->at += toff_t(n);
    return n;
}

tmsize_t writeNothing(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t seekMemory(thandle_t h, toff_t offset, int whence)
{
    auto* m = static_cast<Memory*>(h);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = m->at;
    else if (whence == SEEK_END)
        base = toff_t(m->data.size());
    // Offsets come from the file: past the end reads nothing.
    const toff_t to = base + offset;
    m->at = to < base ? toff_t(m->data.size()) : to;
    return m->at;
}

int closeNothing(thandle_t)
{
    return 0;
}

toff_t sizeOfMemory(thandle_t h)
{
    return toff_t(static_cast<Memory*>(h)->data.size());
}

int mapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

// libtiff's complaints about a broken file stay out of the log.
int quiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct Closer {
    TIFF* tif;
    ~Closer() { TIFFClose(tif); }
};

} // namespace

QImage DecodeTiff(QByteArrayView data, QSize)
{
    Memory memory {data};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return {};
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, MaxSingleAllocation);
    // "m": no memory mapping; the bytes are already in memory.
    TIFF* tif = TIFFClientOpenExt("picture", "rm", &memory, readMemory, writeNothing, seekMemory, closeNothing,
                                  sizeOfMemory, mapNothing, unmapNothing, options);
    TIFFOpenOptionsFree(options);
    if (!tif)
        return {};
    const Closer closer {tif};
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    const qint64 count = qint64(width) * height;
    if (width == 0 || height == 0 || width > 65535 || height > 65535 || count > MaxWholePixels
        || count * samples * bits / 8 > MaxWholeSampleBytes || count * 4 > MaxWholeSampleBytes)
        return {};
    const quint64 pieces = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (pieces == 0 || pieces > MaxPieces)
        return {};

    char message[1024] = {};
    TIFFRGBAImage rgba {};
    if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&rgba, tif, 1, message))
        return {};
    // Rows as stored; Upright turns them below as the tag asks.
    rgba.req_orientation = rgba.orientation;
    QImage image(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    bool ok = !image.isNull() && image.bytesPerLine() == qsizetype(width) * 4;
    if (ok)
        ok = TIFFRGBAImageGet(&rgba, reinterpret_cast<uint32_t*>(image.bits()), width, height) != 0;
    TIFFRGBAImageEnd(&rgba);
    if (!ok)
        return {};
    return Upright(image, orientation >= 1 && orientation <= 8 ? orientation : 1);
}
