// HEIC/HEIF and AVIF through libheif (HEVC by libde265, AV1 by dav1d or aom).
// Neither codec decodes smaller, so a picture is decoded whole within the
// budget, unless the file carries its own thumbnail large enough for the box.
// libheif applies the file's rotation, mirroring and crop itself.
#include "media/PictureDecoders.h"
#include "media/PictureLimits.h"

#include <libheif/heif.h>
#include <memory>

using namespace PictureLimits;

namespace {

// iPhones save 12 or 24 MP (5712x4284); a 24-MP HEIC decodes in about
// twice the time of a 12-MP one and takes 100 MB as RGBA.
constexpr qint64 MaxHeifPixels = 5712LL * 4284;
// libheif's own check on each side, before it reads any image data.
constexpr int MaxHeifSide = 16384;

struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
    void operator()(const heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
    void operator()(const heif_image* i) const { heif_image_release(i); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
using Handle = std::unique_ptr<const heif_image_handle, HandleRelease>;

QSize sizeOf(const heif_image_handle* handle)
{
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

// The smallest thumbnail that the box stretches by no more than 1.5x and
// that has the picture's own shape (not a cropped square).
Handle thumbnailFor(const heif_image_handle* primary, QSize box)
{
    const QSize full = sizeOf(primary);
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0 || count > 16)
        return {};
    heif_item_id ids[16];
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids, count);
    Handle best;
    for (int i = 0; i < count; ++i) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[i], &raw).code != heif_error_Ok)
            continue;
        Handle thumb(raw);
        const QSize t = sizeOf(raw);
        const bool sharp = 3 * qint64(t.width()) >= 2 * box.width() && 3 * qint64(t.height()) >= 2 * box.height();
        const qint64 skew = qAbs(qint64(t.width()) * full.height() - qint64(t.height()) * full.width());
        const bool sameShape = 100 * skew <= qint64(full.width()) * t.height();
        if (sharp && sameShape && t.width() < full.width() && (!best || pixels(t) < pixels(sizeOf(best.get()))))
            best = std::move(thumb);
    }
    return best;
}

QImage decode(const heif_image_handle* handle)
{
    // The stored size counts too: a crop may show a small part of a huge image.
    const QSize stored(heif_image_handle_get_ispe_width(handle), heif_image_handle_get_ispe_height(handle));
    const QSize size = sizeOf(handle);
    if (size.isEmpty() || pixels(size) > MaxHeifPixels || pixels(stored) > MaxHeifPixels)
        return {};
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    options->convert_hdr_to_8bit = 1;
    heif_image* raw = nullptr;
    if (heif_decode_image(handle, &raw, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get())
            .code != heif_error_Ok)
        return {};
    const std::unique_ptr<const heif_image, ImageRelease> image(raw);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(raw, heif_channel_interleaved, &stride);
    const QSize decoded(heif_image_get_width(raw, heif_channel_interleaved),
                        heif_image_get_height(raw, heif_channel_interleaved));
    // A picture other than the one the header announced means a broken file.
    if (!plane || decoded != size)
        return {};
    // A view of libheif's buffer, copied before that buffer goes.
    const QImage view(plane, decoded.width(), decoded.height(), stride,
                      alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    return view.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

} // namespace

QImage DecodeHeif(QByteArrayView data, QSize box)
{
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context)
        return {};
    heif_context_set_maximum_image_size_limit(context.get(), MaxHeifSide);
    if (heif_context_read_from_memory_without_copy(context.get(), data.data(), size_t(data.size()), nullptr).code
        != heif_error_Ok)
        return {};
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok)
        return {};
    const Handle primary(raw);
    if (sizeOf(raw).isEmpty())
        return {};
    // A 48-MP photo beyond the budget still shows in the small boxes through
    // its thumbnail.
    if (const Handle thumb = thumbnailFor(raw, box)) {
        QImage image = decode(thumb.get());
        if (!image.isNull())
            return image;
    }
    return decode(raw);
}
