// WebP, still or animated (its first frame), scaled by libwebp while it
// decodes: a 12-MP WebP never exists whole in memory.
#include "media/Orientation.h"
#include "media/PictureDecoders.h"
#include "media/PictureLimits.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <webp/decode.h>
#include <webp/demux.h>

using namespace PictureLimits;

namespace {

// Above the whole-decode budget a picture must bring some data for its
// pixels: a lossless file of one colour holds 268 MP in a few kilobytes and
// would take seconds to expand.
constexpr qint64 MaxPixelsPerByte = 1024;

struct DemuxDelete {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};

int orientationOf(const WebPDemuxer* demux)
{
    WebPChunkIterator chunk {};
    if (!WebPDemuxGetChunk(demux, "EXIF", 1, &chunk))
        return 1;
    QByteArrayView exif(reinterpret_cast<const char*>(chunk.chunk.bytes), qsizetype(chunk.chunk.size));
    if (exif.startsWith("Exif\0\0"))   // some writers keep the JPEG segment's prefix
        exif = exif.sliced(6);
    const int orientation = ExifOrientation(exif);
    WebPDemuxReleaseChunkIterator(&chunk);
    return orientation;
}

// The frame decoded straight into its place on `canvas`, scaled by the
// canvas's own scale.
bool decodeFrame(const WebPIterator& frame, QSize fullCanvas, QImage& canvas)
{
    const double sx = double(canvas.width()) / fullCanvas.width();
    const double sy = double(canvas.height()) / fullCanvas.height();
    const QRect place(int(std::lround(frame.x_offset * sx)), int(std::lround(frame.y_offset * sy)),
                      std::max(1, int(std::lround(frame.width * sx))),
                      std::max(1, int(std::lround(frame.height * sy))));
    if (!canvas.rect().contains(place))
        return false;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    if (place.size() != QSize(frame.width, frame.height)) {
        config.options.use_scaling = 1;
        config.options.scaled_width = place.width();
        config.options.scaled_height = place.height();
        // Shrunk to half or less, the averaging hides what the deblocking
        // filter and the smooth chroma upsampling would add: work nobody
        // would see.
        if (2 * place.width() <= frame.width && 2 * place.height() <= frame.height) {
            config.options.bypass_filtering = 1;
            config.options.no_fancy_upsampling = 1;
        }
    }
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    config.output.colorspace = MODE_bgrA;
#else
    config.output.colorspace = MODE_Argb;
#endif
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = canvas.scanLine(place.y()) + place.x() * 4;
    config.output.u.RGBA.stride = int(canvas.bytesPerLine());
    config.output.u.RGBA.size = size_t(canvas.bytesPerLine()) * size_t(place.height());
    const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
    WebPFreeDecBuffer(&config.output);
    return status == VP8_STATUS_OK;
}

} // namespace

QImage DecodeWebp(QByteArrayView data, QSize box)
{
    const WebPData whole {reinterpret_cast<const uint8_t*>(data.data()), size_t(data.size())};
    const std::unique_ptr<WebPDemuxer, DemuxDelete> demux(WebPDemux(&whole));
    if (!demux)
        return {};
    const QSize full(int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH)),
                     int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT)));
    if (full.isEmpty() || pixels(full) > MaxWebpPixels
        || (pixels(full) > MaxWholePixels && pixels(full) > MaxPixelsPerByte * data.size()))
        return {};
    const int orientation = orientationOf(demux.get());
    const QSize target = OrientationSwapsSides(orientation) ? box.transposed() : box;
    // Only ever scaled down; the loader stretches a small picture.
    const QSize decoded(std::min(full.width(), target.width()), std::min(full.height(), target.height()));

    WebPIterator frame {};
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame))
        return {};
    QImage canvas(decoded, QImage::Format_ARGB32_Premultiplied);
    bool ok = !canvas.isNull() && frame.complete;
    if (ok) {
        canvas.fill(Qt::transparent);
        ok = decodeFrame(frame, full, canvas);
    }
    const bool covers = frame.x_offset == 0 && frame.y_offset == 0 && QSize(frame.width, frame.height) == full;
    const bool opaque = covers && !frame.has_alpha;
    WebPDemuxReleaseIterator(&frame);
    if (!ok)
        return {};
    if (opaque)
        canvas.reinterpretAsFormat(QImage::Format_RGB32);
    return Upright(canvas, orientation);
}
