// JPEG through libjpeg directly, so that we choose the scale, keep libjpeg
// from saving any marker (metadata bombs cost nothing but our own walk) and
// bound its memory.
#include "media/JpegCoefficients.h"
#include "media/JpegScan.h"
#include "media/Orientation.h"
#include "media/PictureDecoders.h"
#include "media/PictureLimits.h"

#include <algorithm>
#include <bitset>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

using namespace PictureLimits;

namespace {

// Real progressive files have about 10 scans (mozjpeg's up to about 20);
// libjpeg runs each over the whole picture.
constexpr int MaxScans = 100;
using namespace JpegLimits;
// Every block of a Huffman-coded picture costs at least one bit in its first
// DC scan, so a complete genuine file has at most 8 blocks per coded byte;
// twice that leaves room for rounding. Arithmetic coding can go far below a
// bit per block, so it gets a looser bound.
constexpr qint64 MaxBlocksPerHuffmanByte = 16;
constexpr qint64 MaxBlocksPerArithmeticByte = 1024;
// The standard progressive script runs 6 scans over a luma block and 4 over
// a chroma one.
constexpr qint64 MaxScansPerBlock = 16;
// Multi-scan files hold every coefficient whatever the scale: 600 MB for a
// 100-MP 4:4:4 progressive photo, 300 MB at 4:2:0.
constexpr qint64 MaxCoefficientBytes = 640LL * 1024 * 1024;

bool acceptable(const JpegLayout& jpeg)
{
    if (!jpeg.complete || pixels(jpeg.size) > MaxJpegPixels || jpeg.scans > MaxScans || jpeg.segments > MaxSegments
        || jpeg.metadataSegments > MaxMetadataSegments || jpeg.metadataBytes > MaxMetadataBytes)
        return false;
    const qint64 perByte = jpeg.arithmetic ? MaxBlocksPerArithmeticByte : MaxBlocksPerHuffmanByte;
    if (jpeg.blocks > 64 + perByte * jpeg.entropyBytes || jpeg.blockScans > MaxScansPerBlock * jpeg.blocks)
        return false;
    return jpeg.scans == 1 || jpeg.coefficientBytes <= MaxCoefficientBytes;
}

struct Errors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    int warnings = 0;
};

[[noreturn]] void fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1);
}

// Warnings stay quiet; data that ends early (the walk saw the end marker, so
// the scans lie about their length) or endless corrupt data ends the decode.
void warn(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<Errors*>(info->err);
    if (level < 0 && (errors->base.msg_code == JWRN_JPEG_EOF || ++errors->warnings > 1000))
        fail(info);
}

void quiet(j_common_ptr) {}

J_COLOR_SPACE nativeRgb32()
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    return JCS_EXT_BGRX;
#else
    return JCS_EXT_XRGB;
#endif
}

void cmykRow(const uchar* in, QRgb* out, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, in += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

int scaledBlockSide(const jpeg_component_info& component)
{
#if JPEG_LIB_VERSION >= 70
    return std::max(component.DCT_h_scaled_size, component.DCT_v_scaled_size);
#else
    return component.DCT_scaled_size;
#endif
}

// Reads the header of data and sets up a decode at 1/denominator.
bool start(jpeg_decompress_struct& info, QByteArrayView data, int denominator)
{
    jpeg_mem_src(&info, reinterpret_cast<const uchar*>(data.data()), static_cast<unsigned long>(data.size()));
    // No jpeg_save_markers call: libjpeg skips every APPn and COM segment.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    info.mem->max_memory_to_use = MaxCoefficientBytes + 64 * 1024 * 1024;
    info.scale_num = 1;
    info.scale_denom = unsigned(denominator);
    const bool fourInks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = fourInks ? JCS_CMYK : nativeRgb32();
    jpeg_calc_output_dimensions(&info);
    return info.output_width != 0 && info.output_height != 0;
}

// A component that libjpeg scales down to one pixel a block goes through the
// 1x1 inverse DCT, which reads nothing but the block's DC coefficient. The
// AC scans of a progressive file's such components (at 1/8 the luma of a
// phone photo: most of the file and of its decode time) change no pixel
// then, so they are left out; `dcOnly` keeps the shortened file.
bool startWithoutUnreadScans(jpeg_decompress_struct& info, QByteArrayView data, int denominator,
                             QByteArray* dcOnly)
{
    if (!start(info, data, denominator))
        return false;
    if (!info.progressive_mode)
        return true;
    std::bitset<256> unread;
    for (int c = 0; c < info.num_components; ++c)
        if (scaledBlockSide(info.comp_info[c]) == 1)
            unread.set(size_t(info.comp_info[c].component_id));
    if (unread.none())
        return true;
    *dcOnly = JpegWithoutAcScans(data, unread);
    jpeg_abort_decompress(&info);
    if (!start(info, *dcOnly, denominator))
        return false;
    // Smoothing only guesses the missing AC coefficients of those blocks,
    // which the 1x1 transform does not read.
    info.do_block_smoothing = FALSE;
    return true;
}

// Everything libjpeg touches lives in `info`, `out`, `cmyk` or `dcOnly`,
// which outlive a jump back here; this frame holds no object with a destructor.
bool run(jpeg_decompress_struct& info, Errors& errors, QByteArrayView data, int denominator, QImage* out,
         uchar* cmyk, QByteArray* dcOnly)
{
    if (setjmp(errors.jump))
        return false;
    if (!startWithoutUnreadScans(info, data, denominator, dcOnly) || !cmyk)
        return false;
    const bool fourInks = info.out_color_space == JCS_CMYK;
    *out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (out->isNull())
        return false;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        JSAMPROW row = fourInks ? cmyk : out->scanLine(y);
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
        if (fourInks)
            cmykRow(cmyk, reinterpret_cast<QRgb*>(out->scanLine(y)), out->width(), info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

QImage DecodeJpeg(QByteArrayView data, QSize box)
{
    const JpegLayout layout = ScanJpeg(data, MaxMetadataSegments);
    if (!acceptable(layout))
        return {};
    const int orientation =
        layout.exifOffset < 0 ? 1 : ExifOrientation(data.sliced(layout.exifOffset, layout.exifLength));
    const QSize target = OrientationSwapsSides(orientation) ? box.transposed() : box;
    const int denominator = JpegScaleDenominator(layout.size, target, MaxScaledPixels);
    if (denominator == 0)
        return {};

    jpeg_decompress_struct info {};
    Errors errors {};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = fail;
    errors.base.emit_message = warn;
    errors.base.output_message = quiet;
    jpeg_create_decompress(&info);
    WarmCoefficients coefficients(info);
    QImage image;
    const int width = (layout.size.width() + denominator - 1) / denominator;
    QByteArray cmyk(qsizetype(width + 16) * 4, Qt::Uninitialized);
    QByteArray dcOnly;
    const bool ok =
        run(info, errors, data, denominator, &image, reinterpret_cast<uchar*>(cmyk.data()), &dcOnly);
    jpeg_destroy_decompress(&info);
    if (!ok)
        return {};
    return Upright(image, orientation);
}
