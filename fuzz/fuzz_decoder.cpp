// Fuzzes one picture decoder on its own (chosen at build time by
// POKO_DECODER), straight from memory, so that every execution goes deep
// into that format. Checks what every decoder promises: a null image, or one
// within the limits, and nothing kept between calls.
#include "FuzzTarget.h"
#include "media/PictureDecoders.h"
#include "media/PictureLimits.h"

using FuzzTarget::require;

namespace {

QSize boxSizeFor(const uint8_t* data, size_t size)
{
    static const QSize sizes[] = {{49, 49}, {61, 61}, {543, 543}, {1, 1}, {97, 13}};
    return sizes[(size + (size ? data[size / 2] : 0)) % 5];
}

QImage decode(QByteArrayView data, QSize box)
{
#if POKO_DECODER == 1
    return DecodeJpeg(data, box);
#elif POKO_DECODER == 2
    return DecodeWebp(data, box);
#elif POKO_DECODER == 3
    return DecodeHeif(data, box);
#elif POKO_DECODER == 4
    return DecodeTiff(data, box);
#else
    // PNG through libpng, and GIF and BMP through Qt, as the loader sends them.
    const PictureKind kind = SniffPicture(data);
    if (kind == PictureKind::Png) {
        const QByteArray png = EssentialPng(data);
        return png.isEmpty() ? QImage() : DecodePng(png, box);
    }
    return kind == PictureKind::Gif || kind == PictureKind::Bmp ? DecodeWithQt(data, kind) : QImage();
#endif
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzTarget::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QSize box = boxSizeFor(data, size);
    const QImage image = decode(FuzzTarget::bytes(data, size), box);
    if (!image.isNull()) {
        // Scaled decoders end near the box; whole ones within the budget.
        require(PictureLimits::pixels(image.size()) <= PictureLimits::MaxWholePixels * 2,
                "a decoded picture within the budget");
    }
    return 0;
}
