// PNG through libpng row by row, averaged down on the way to about the box's
// size: a 16-MP PNG never exists whole in memory (on this machine the page
// faults of a fresh 64-MB picture alone cost about 150 ms). Interlaced
// files, whose rows come in seven passes, go to Qt's reader whole.
#include "media/PictureDecoders.h"
#include "media/PictureLimits.h"

#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

using namespace PictureLimits;

namespace {

struct Source {
    QByteArrayView data;
    qsizetype at = 0;
};

void readSource(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (qsizetype(length) > source->data.size() - source->at)
        png_error(png, "cut short");
    std::memcpy(out, source->data.data() + source->at, length);
    source->at += qsizetype(length);
}

[[noreturn]] void fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void quiet(png_structp, png_const_charp) {}

// How many rows and columns make one output pixel: the largest that keeps
// the box stretched by no more than 1.5x.
int factorFor(QSize full, QSize box)
{
    int f = 1;
    while (3 * (full.width() / (2 * f)) >= 2 * box.width() && 3 * (full.height() / (2 * f)) >= 2 * box.height())
        f *= 2;
    return f;
}

// Everything libpng touches lives in the caller; this frame holds no object
// with a destructor, so a jump back here skips none.
bool run(png_structp png, png_infop info, QSize box, QImage* out, std::vector<quint32>* sums,
         std::vector<uchar>* row, bool* interlaced)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        *interlaced = true;
        return false;
    }
    const bool alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        return false;

    const int f = factorFor(QSize(int(width), int(height)), box);
    const int outW = std::max(1, int(width) / f);
    const int outH = std::max(1, int(height) / f);
    *out = QImage(outW, outH, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (out->isNull())
        return false;
    row->resize(size_t(width) * 4);
    sums->assign(size_t(outW) * 4, 0);
    const quint32 area = quint32(f) * quint32(f);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row->data(), nullptr);
        const int outY = int(y) / f;
        if (outY >= outH)
            continue;   // the last rows that make no whole output row
        const uchar* p = row->data();
        for (int x = 0; x < outW * f; ++x, p += 4) {
            quint32* s = sums->data() + size_t(x / f) * 4;
            const quint32 a = p[3];
            s[0] += p[0] * a;   // premultiplied, times 255
            s[1] += p[1] * a;
            s[2] += p[2] * a;
            s[3] += a;
        }
        if ((int(y) + 1) % f == 0) {
            auto* line = reinterpret_cast<QRgb*>(out->scanLine(outY));
            for (int x = 0; x < outW; ++x) {
                const quint32* s = sums->data() + size_t(x) * 4;
                const quint32 d = area * 255;
                line[x] = qRgba(int((s[0] + d / 2) / d), int((s[1] + d / 2) / d), int((s[2] + d / 2) / d),
                                int((s[3] + area / 2) / area));
            }
            std::fill(sums->begin(), sums->end(), 0);
        }
    }
    return true;
}

} // namespace

QImage DecodePng(QByteArrayView data, QSize box)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, quiet);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    Source source {data};
    QImage image;
    std::vector<quint32> sums;
    std::vector<uchar> row;
    bool interlaced = false;
    bool ok = false;
    if (info) {
        png_set_read_fn(png, &source, readSource);
        png_set_user_limits(png, 65535, 65535);
        ok = run(png, info, box, &image, &sums, &row, &interlaced);
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (interlaced)
        return DecodeWithQt(data, PictureKind::Png);
    return ok ? image : QImage();
}
