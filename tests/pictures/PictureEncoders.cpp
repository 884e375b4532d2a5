/*
 * Builds picture files in memory for the picture tests: JPEG through libjpeg, still and animated
 * WebP through libwebp, HEVC or AV1 HEIF through libheif, and TIFF through libtiff, plus
 * hand-built GIF, PNG and extra JPEG segments. Each encoder first converts the QImage to one fixed
 * pixel layout, then hands rows or whole buffers to its library and copies the result into a
 * QByteArray before the library memory is released. storedFor turns an upright picture into the
 * layout that an orientation tag value describes; heif and tiff store those pixels and write the
 * tag, so a reader that applies the tag gets the upright picture back. crc32, putBig32 and
 * pngChunk frame the chunks that solidPng writes.
 */
#include "PictureEncoders.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTransform>
#include <QtEndian>

#include <cstdlib>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace Encoders {

namespace {

// Bitwise CRC-32 over the bytes, one bit per inner step, as PNG chunk trailers use; the start
// value and the final inversion are part of that definition.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace

// Appends v most significant byte first, the order PNG lengths and sizes use; for example 13
// becomes 00 00 00 0D.
void putBig32(QByteArray& out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// A PNG chunk is length, type, data, CRC. The length counts only the data, and the CRC covers type
// plus data but not the length, which is why the type is joined to the data before both the append
// and the checksum.
void pngChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    putBig32(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    putBig32(out, crc32(typed));
}

QByteArray jpeg(const QImage& image, const JpegOptions& options)
{
    // libjpeg reads rows in one packed layout, so the image is first converted to 3-byte RGB; the
    // CMYK and grey paths below build their rows from these bytes.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // Compressed output goes to a buffer the library grows; buffer and length are only valid after
    // jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    // The component count and colour space must be set before jpeg_set_defaults, which picks its
    // defaults from them.
    info.input_components = options.cmyk ? 4 : options.grey ? 1 : 3;
    info.in_color_space = options.cmyk ? JCS_CMYK : options.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    // The TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&info, options.quality, TRUE);
    // Sets the luma sampling factors against chroma's 1x1: 444 gives 1x1, 422 gives 2x1, 420 gives
    // 2x2. Any other value takes the 422 factors. Grey and CMYK keep the library defaults.
    if (!options.cmyk && !options.grey) {
        info.comp_info[0].h_samp_factor = options.sampling == 444 ? 1 : 2;
        info.comp_info[0].v_samp_factor = options.sampling == 420 ? 2 : 1;
    }
    info.arith_code = options.arithmetic;
    // A value of zero leaves restart markers off; otherwise a marker follows every that many rows
    // of MCUs.
    info.restart_in_rows = options.restartRows;
    if (options.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Sized for the widest case, four bytes a pixel, so one buffer serves all three layouts.
    QByteArray row(qsizetype(rgb.width()) * 4, '\0');
    while (info.next_scanline < info.image_height) {
        const uchar* in = rgb.constScanLine(int(info.next_scanline));
        auto* out = reinterpret_cast<uchar*>(row.data());
        for (int x = 0; x < rgb.width(); ++x) {
            const uchar r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
            if (options.cmyk) {
                // Inverted inks: 255 is none; black unused.
                out[4 * x] = r;
                out[4 * x + 1] = g;
                out[4 * x + 2] = b;
                out[4 * x + 3] = 255;
            } else if (options.grey) {
                // Weights add up to 1000, so white stays 255; pure red (255, 0, 0) gives 299 * 255
                // / 1000 = 76.
                out[x] = uchar((299 * r + 587 * g + 114 * b) / 1000);
            } else {
                out[3 * x] = r;
                out[3 * x + 1] = g;
                out[3 * x + 2] = b;
            }
        }
        JSAMPROW line = out;
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied out before the library buffer is freed, so the returned array owns its
    // own data.
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(length));
    std::free(buffer);
    return bytes;
}

QByteArray webp(const QImage& image, bool lossless, int quality)
{
    // Both WebP calls take tightly described RGBA rows; the stride is passed so padded scanlines
    // are read correctly.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    uint8_t* out = nullptr;
    const size_t size = lossless
        ? WebPEncodeLosslessRGBA(rgba.constBits(), rgba.width(), rgba.height(), int(rgba.bytesPerLine()), &out)
        : WebPEncodeRGBA(rgba.constBits(), rgba.width(), rgba.height(), int(rgba.bytesPerLine()), float(quality), &out);
    const QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    // out was allocated by libwebp, so it is released with WebPFree after the copy.
    WebPFree(out);
    return bytes;
}

QByteArray animatedWebp(const QList<QImage>& frames)
{
    if (frames.isEmpty())
        return {};
    // Every frame is encoded at the first frame's size; the canvas is fixed when the encoder is
    // made.
    const QSize size = frames.first().size();
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(size.width(), size.height(), &options);
    int time = 0;
    for (const QImage& frame : frames) {
        const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888);
        WebPConfig config;
        WebPConfigInit(&config);
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.use_argb = 1;
        picture.width = size.width();
        picture.height = size.height();
        WebPPictureImportRGBA(&picture, rgba.constBits(), int(rgba.bytesPerLine()));
        // Frames are timestamped 0, 100, 200 ms and so on, so each is shown for 100 ms.
        WebPAnimEncoderAdd(encoder, &picture, time, &config);
        WebPPictureFree(&picture);
        time += 100;
    }
    // A null picture closes the sequence and sets the end time, which gives the last frame its 100
    // ms too.
    WebPAnimEncoderAdd(encoder, nullptr, time, nullptr);
    WebPData data;
    WebPDataInit(&data);
    // Assemble produces the whole animated file; data holds library memory until WebPDataClear.
    WebPAnimEncoderAssemble(encoder, &data);
    const QByteArray bytes(reinterpret_cast<const char*>(data.bytes), qsizetype(data.size));
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return bytes;
}

// Returns the pixels as stored for a given orientation value 1 to 8, so that applying that
// orientation restores the upright picture; 1 and any unknown value return the picture unchanged.
// Values 5 to 8 swap width and height.
QImage storedFor(const QImage& upright, int orientation)
{
    const QTransform quarter = QTransform().rotate(90);
    switch (orientation) {
    case 2: return upright.mirrored(true, false);
    case 3: return upright.mirrored(true, true);
    case 4: return upright.mirrored(false, true);
    case 5: return upright.mirrored(true, false).transformed(QTransform().rotate(270));
    case 6: return upright.transformed(QTransform().rotate(270));
    case 7: return upright.mirrored(false, true).transformed(QTransform().rotate(270));
    case 8: return upright.transformed(quarter);
    default: return upright;
    }
}

namespace {

// Copies the picture row by row into one interleaved 8-bit RGB plane; the plane's stride can
// exceed width * 3, so rows are placed with the library's stride, not packed.
heif_image* heifImage(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    heif_image* out = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &out);
    heif_image_add_plane(out, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(out, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    return out;
}

// heif_writer callback: user is the QByteArray passed to heif_context_write, and each block the
// library writes is appended to it; it reports success every time.
heif_error appendTo(heif_context*, const void* data, size_t size, void* user)
{
    static_cast<QByteArray*>(user)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error {heif_error_Ok, heif_suberror_Unspecified, ""};
}

} // namespace

// Returns the encoded file, or an empty array when no encoder exists for the codec, encoding fails
// or writing fails. The orientation is both applied to the stored pixels and written as the tag; a
// thumbnail, when given, gets the same treatment and is bounded by thumbnailSide.
QByteArray heif(const QImage& image, HeifCodec codec, int orientation, const QImage& thumbnail, int thumbnailSide,
                int quality)
{
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    QByteArray bytes;
    if (heif_context_get_encoder_for_format(
            context, codec == HeifCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1, &encoder)
            .code == heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, quality);
        // The fastest settings: a 12-MP picture in seconds, not a minute.
        if (codec == HeifCodec::Hevc)
            heif_encoder_set_parameter_string(encoder, "preset", "ultrafast");
        else
            heif_encoder_set_parameter_integer(encoder, "speed", 9);
        heif_encoding_options* options = heif_encoding_options_alloc();
        options->image_orientation = heif_orientation(orientation);
        heif_image* picture = heifImage(storedFor(image, orientation));
        heif_image_handle* handle = nullptr;
        // Only a successfully encoded main image gets a thumbnail and is written; otherwise bytes
        // stays empty.
        if (heif_context_encode_image(context, picture, encoder, options, &handle).code == heif_error_Ok) {
            if (!thumbnail.isNull()) {
                heif_image* small = heifImage(storedFor(thumbnail, orientation));
                heif_image_handle* thumb = nullptr;
                heif_context_encode_thumbnail(context, small, handle, encoder, options, thumbnailSide, &thumb);
                if (thumb)
                    heif_image_handle_release(thumb);
                heif_image_release(small);
            }
            // The handle can be released before writing; the context still holds the encoded
            // image.
            heif_image_handle_release(handle);
            // Writer API version 1, with appendTo filling bytes.
            heif_writer writer {1, appendTo};
            if (heif_context_write(context, &writer, &bytes).code != heif_error_Ok)
                bytes.clear();
        }
        heif_image_release(picture);
        heif_encoding_options_free(options);
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    return bytes;
}

QByteArray tiff(const QImage& image, int orientation)
{
    // libtiff writes to a file path, so the picture goes through a temporary directory, which is
    // removed when dir goes out of scope after the read-back.
    const QImage rgb = storedFor(image, orientation).convertToFormat(QImage::Format_RGB888);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.tif"));
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(rgb.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(rgb.height()));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE));
    TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(orientation));
    // Strips of 64 rows; a 100-row picture becomes two strips of 64 and 36 rows.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
    for (int y = 0; y < rgb.height(); ++y)
        TIFFWriteScanline(tif, const_cast<uchar*>(rgb.constScanLine(y)), uint32_t(y), 0);
    TIFFClose(tif);
    QFile file(path);
    // The file is read after TIFFClose so the directory and strip offsets are complete.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds an endlessly looping GIF with one solid frame per colour, up to four frames, each frame
// filling the whole canvas with palette entry f. Colours beyond the fourth are ignored; missing
// palette entries are black.
QByteArray animatedGif(const QList<QColor>& frames, QSize size)
{
    QByteArray out("GIF89a", 6);
    // GIF sizes are 16-bit little-endian: a width of 300 is written as 0x2C then 0x01.
    for (const int side : {size.width(), size.height()})
        out.append(char(side & 0xFF)).append(char(side >> 8));
    out.append(QByteArray("\x81\x00\x00", 3));   // four-colour table
    for (int i = 0; i < 4; ++i) {
        const QColor c = i < frames.size() ? frames[i] : QColor(Qt::black);
        out.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
    }
    out.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));   // loop forever
    for (int f = 0; f < frames.size() && f < 4; ++f) {
        out.append(QByteArray("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8));   // 0.1 s
        // Image descriptor: separator, a zero left and top, then the frame size.
        out.append(char(0x2C)).append(QByteArray(4, '\0'));
        for (const int side : {size.width(), size.height()})
            out.append(char(side & 0xFF)).append(char(side >> 8));
        out.append(char(0));
        // LZW at 2 bits: a clear code before every pixel keeps codes at 3 bits.
        out.append(char(2));
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        // Packs 3-bit codes least significant bit first; a 2 x 1 frame gives codes 4, f, 4, f, 5,
        // fifteen bits, which become one full byte and a last partial byte.
        auto code = [&](int value) {
            bits |= quint32(value) << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        for (qint64 p = 0; p < qint64(size.width()) * size.height(); ++p) {
            code(4);
            code(f);
        }
        code(5);
        if (count > 0)
            data.append(char(bits & 0xFF));
        // Image data goes out in sub-blocks of at most 255 bytes, each led by its length; the zero
        // byte after them ends the frame's data.
        for (qsizetype i = 0; i < data.size(); i += 255) {
            const QByteArray block = data.mid(i, 255);
            out.append(char(block.size())).append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

// Inserts count copies of one marker segment straight after the JPEG's first two bytes. The length
// field counts itself plus the payload: a payload of 100 gives 102, written as 0x00 0x66. Payload
// bytes are 'x' filler.
QByteArray withSegments(const QByteArray& jpeg, uchar marker, int count, int payload)
{
    QByteArray segment(4 + payload, 'x');
    segment[0] = char(0xFF);
    segment[1] = char(marker);
    segment[2] = char((payload + 2) >> 8);
    segment[3] = char((payload + 2) & 0xFF);
    // Only APP2 segments long enough to hold the 12-byte signature and the two counter bytes after
    // it get the ICC header; the counters stay filler.
    if (marker == 0xE2 && payload >= 14)   // what an ICC profile chunk starts with
        segment.replace(4, 12, "ICC_PROFILE\0", 12);
    return jpeg.left(2) + segment.repeated(count) + jpeg.mid(2);
}

// Writes a truecolor PNG (colour type 2) of one colour at bit depth 8 or 16; at 16 each channel
// value is repeated into both bytes, so 0xC0 becomes 0xC0C0.
QByteArray solidPng(QSize size, int depth, const QColor& colour)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putBig32(header, quint32(size.width()));
    putBig32(header, quint32(size.height()));
    header.append(char(depth)).append(char(2)).append(QByteArray(3, '\0'));
    pngChunk(out, "IHDR", header);
    const int bytes = depth / 8;
    // Each row is a filter-type byte of 0 followed by the pixels; at width 3 and depth 16 that is
    // 1 + 3 * 3 * 2 = 19 bytes.
    QByteArray row(1 + qsizetype(size.width()) * 3 * bytes, '\0');
    for (int x = 0; x < size.width(); ++x) {
        const int channel[3] = {colour.red(), colour.green(), colour.blue()};
        for (int c = 0; c < 3; ++c)
            for (int b = 0; b < bytes; ++b)
                row[1 + (qsizetype(x) * 3 + c) * bytes + b] = char(channel[c]);
    }
    // qCompress puts a 4-byte length before its zlib stream; dropping it leaves the zlib data IDAT
    // expects. All rows are identical, so one row repeated height times is the whole image.
    pngChunk(out, "IDAT", qCompress(row.repeated(size.height()), 1).mid(4));
    pngChunk(out, "IEND", {});
    return out;
}

} // namespace Encoders
