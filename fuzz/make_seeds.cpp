// Writes the small seed corpora of the fuzz targets into <dir>/text_value,
// <dir>/picture and <dir>/wav. Run through the fuzz_seeds target; the output
// is committed in fuzz/corpus/.
#include "PictureEncoders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

QDir root;

void save(const QString& folder, const QString& name, const QByteArray& bytes)
{
    root.mkpath(folder);
    QFile f(root.filePath(folder + QLatin1Char('/') + name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
}

// ---- texts -------------------------------------------------------------------

void texts()
{
    const char* const cases[] = {
        "0", "9", "5", "2", "2.5", "8.5", "1e400", "-1e400", "1e-400", " 1\t2\n", "+.5E+1", "1D1", "3a",
        "99999", "-32768.5", "32767.5", "-0", "1.2.3", "0|9|5|2", "3|6|2|3", "8.4|8.6|4.5|2.5", "../",
        "/etc", "2/../../x", "%00", "&H10", "\xef\xbc\x93",   // full-width three
        "1e", "-.", "4e+", "00000000000000000000000000000000001",
    };
    int n = 0;
    for (const char* c : cases)
        save(QStringLiteral("text_value"), QStringLiteral("t%1").arg(n++, 2, 10, QLatin1Char('0')), QByteArray(c));
    // The same digits as UTF-16 code units.
    save(QStringLiteral("text_value"), QStringLiteral("utf16"), QByteArray("3\0.\0005\0", 6));
}

// ---- pictures ----------------------------------------------------------------

QImage drawing(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(240, 200, 60));
    QPainter p(&image);
    p.setBrush(QColor(30, 90, 200));
    p.drawEllipse(QRect(QPoint(1, 1), size - QSize(3, 3)));
    return image;
}

QByteArray encode(const QImage& image, const char* format, bool progressive = false, int quality = 60)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// The first frame header's size replaced.
QByteArray withFrameSize(QByteArray jpeg, int width, int height)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const uchar m = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width);
            break;
        }
    }
    return jpeg;
}

// A 2x2 GIF with a four-colour palette (Qt writes no GIF).
QByteArray gif()
{
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0,
        0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
        0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0,
        2, 3, 0x44, 0x34, 0x05, 0, 0x3B,
    };
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void pictures()
{
    const QString dir = QStringLiteral("picture");
    const QByteArray baseline = encode(drawing({16, 16}), "JPEG");
    save(dir, QStringLiteral("baseline.jpg"), baseline);
    save(dir, QStringLiteral("progressive.jpg"), encode(drawing({16, 16}), "JPEG", true));
    save(dir, QStringLiteral("grey.jpg"), encode(drawing({8, 8}).convertToFormat(QImage::Format_Grayscale8), "JPEG"));
    save(dir, QStringLiteral("odd-size.jpg"), encode(drawing({13, 7}), "JPEG", false, 90));
    save(dir, QStringLiteral("truncated.jpg"), baseline.left(baseline.size() / 2));
    save(dir, QStringLiteral("huge-header.jpg"), withFrameSize(baseline, 65535, 65535));
    save(dir, QStringLiteral("picture.png"), encode(drawing({8, 8}), "PNG"));
    save(dir, QStringLiteral("alpha.png"), encode(drawing({4, 4}).convertToFormat(QImage::Format_ARGB32), "PNG"));
    save(dir, QStringLiteral("picture.bmp"), encode(drawing({4, 4}), "BMP"));
    save(dir, QStringLiteral("picture.gif"), gif());
}

// The JPEG with an EXIF segment holding only the orientation tag.
QByteArray withExif(const QByteArray& jpeg, int orientation)
{
    const char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 1, 0x12, 0, 3, 0, 0, 0, 1,
                         0, char(orientation), 0, 0, 0, 0, 0, 0};
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(0)).append(char(sizeof exif + 2)).append(exif, sizeof exif);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// One seed folder per decoder: each format in its common kinds, small, so
// that mutations reach deep into the decoder.
void pictureFormats()
{
    using namespace Encoders;
    const QImage small = drawing({24, 16});
    const QImage alpha = drawing({12, 8}).convertToFormat(QImage::Format_ARGB32);
    const QString jpeg = QStringLiteral("jpeg");
    save(jpeg, QStringLiteral("baseline.jpg"), Encoders::jpeg(small));
    save(jpeg, QStringLiteral("progressive.jpg"), Encoders::jpeg(small, {.progressive = true}));
    save(jpeg, QStringLiteral("444.jpg"), Encoders::jpeg(small, {.sampling = 444}));
    save(jpeg, QStringLiteral("422-restart.jpg"), Encoders::jpeg(small, {.sampling = 422, .restartRows = 1}));
    save(jpeg, QStringLiteral("arithmetic.jpg"), Encoders::jpeg(small, {.arithmetic = true}));
    save(jpeg, QStringLiteral("arithmetic-progressive.jpg"), Encoders::jpeg(small, {.progressive = true, .arithmetic = true}));
    save(jpeg, QStringLiteral("grey.jpg"), Encoders::jpeg(small, {.grey = true}));
    save(jpeg, QStringLiteral("cmyk-progressive.jpg"), Encoders::jpeg(small, {.progressive = true, .cmyk = true}));
    save(jpeg, QStringLiteral("exif-6.jpg"), withExif(Encoders::jpeg(small), 6));
    // Many segments, so that mutations can grow or shrink their count.
    save(jpeg, QStringLiteral("300-com.jpg"), withSegments(Encoders::jpeg(small), 0xFE, 300, 1));
    save(jpeg, QStringLiteral("250-app2.jpg"), withSegments(Encoders::jpeg(small), 0xE2, 250, 16));

    const QString webp = QStringLiteral("webp");
    save(webp, QStringLiteral("lossy.webp"), Encoders::webp(small));
    save(webp, QStringLiteral("lossless.webp"), Encoders::webp(small, true));
    save(webp, QStringLiteral("alpha.webp"), Encoders::webp(alpha, true));
    save(webp, QStringLiteral("animated.webp"), animatedWebp({small, drawing({24, 16}).mirrored()}));

    const QString heif = QStringLiteral("heif");
    save(heif, QStringLiteral("plain.heic"), Encoders::heif(small, HeifCodec::Hevc));
    save(heif, QStringLiteral("turned-6.heic"), Encoders::heif(small, HeifCodec::Hevc, 6));
    save(heif, QStringLiteral("thumbnail.heic"), Encoders::heif(drawing({64, 48}), HeifCodec::Hevc, 1, small, 16));
    save(heif, QStringLiteral("plain.avif"), Encoders::heif(small, HeifCodec::Av1));
    save(heif, QStringLiteral("mirrored-2.avif"), Encoders::heif(small, HeifCodec::Av1, 2));

    const QString tiff = QStringLiteral("tiff");
    save(tiff, QStringLiteral("plain.tif"), Encoders::tiff(small));
    save(tiff, QStringLiteral("turned-8.tif"), Encoders::tiff(small, 8));

    const QString png = QStringLiteral("png");
    save(png, QStringLiteral("rgb.png"), encode(small, "PNG"));
    save(png, QStringLiteral("alpha.png"), encode(alpha, "PNG"));
    save(png, QStringLiteral("palette.png"), encode(small.convertToFormat(QImage::Format_Indexed8), "PNG"));
    save(png, QStringLiteral("grey.png"), encode(small.convertToFormat(QImage::Format_Grayscale8), "PNG"));
    save(png, QStringLiteral("16-bit.png"), solidPng({12, 8}, 16, QColor(30, 90, 200)));
    save(png, QStringLiteral("gif-animated.gif"), animatedGif({Qt::red, Qt::blue}, {6, 4}));
    save(png, QStringLiteral("picture.bmp"), encode(small, "BMP"));
}

// ---- sounds ------------------------------------------------------------------

void put16(QByteArray& b, quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); }
void put32(QByteArray& b, quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); }

// A short tone; format 1 (PCM), 3 (float) or 0xFFFE (extensible over `sub`).
QByteArray wav(quint16 format, int bits, int channels, int rate, int frames, quint16 sub = 1, bool oddChunk = false)
{
    const int bytes = (bits + 7) / 8;
    QByteArray samples;
    for (int f = 0; f < frames; ++f) {
        const double v = 0.5 * std::sin(f * 0.7);
        for (int c = 0; c < channels; ++c) {
            const bool floating = (format == 0xFFFE ? sub : format) == 3;
            if (floating && bits == 32) {
                const float x = float(v);
                quint32 u;
                std::memcpy(&u, &x, 4);
                put32(samples, u);
            } else if (floating) {
                quint64 u;
                std::memcpy(&u, &v, 8);
                put32(samples, quint32(u));
                put32(samples, quint32(u >> 32));
            } else if (bytes == 1) {
                samples.append(char(int(v * 127) + 128));
            } else {
                const qint64 code = qint64(std::llround(v * std::ldexp(1.0, bits - 1)));
                for (int i = 0; i < bytes; ++i)
                    samples.append(char(quint64(code) >> (8 * i)));
            }
        }
    }
    QByteArray fmt;
    put16(fmt, format);
    put16(fmt, quint16(channels));
    put32(fmt, quint32(rate));
    put32(fmt, quint32(rate * channels * bytes));
    put16(fmt, quint16(channels * bytes));
    put16(fmt, quint16(bits));
    if (format == 0xFFFE) {
        put16(fmt, 22);
        put16(fmt, quint16(bits));
        put32(fmt, channels == 2 ? 3 : 4);
        put16(fmt, sub);
        static const char tail[14] = {0, 0, 0, 0, 0x10, 0, char(0x80), 0, 0, char(0xAA), 0, 0x38, char(0x9B), 0x71};
        fmt.append(tail, 14);
    }
    QByteArray body("WAVE");
    body += "fmt ";
    put32(body, quint32(fmt.size()));
    body += fmt;
    if (oddChunk) {
        body += "LIST";
        put32(body, 3);
        body += "abc";   // an odd chunk without its pad byte
    }
    body += "data";
    put32(body, quint32(samples.size()));
    body += samples;
    QByteArray out("RIFF");
    put32(out, quint32(body.size()));
    return out + body;
}

void sounds()
{
    const QString dir = QStringLiteral("wav");
    save(dir, QStringLiteral("u8-mono.wav"), wav(1, 8, 1, 8000, 24));
    save(dir, QStringLiteral("s16-stereo.wav"), wav(1, 16, 2, 44100, 16));
    save(dir, QStringLiteral("s24-mono.wav"), wav(1, 24, 1, 48000, 16));
    save(dir, QStringLiteral("s32-mono.wav"), wav(1, 32, 1, 96000, 12));
    save(dir, QStringLiteral("f32-stereo.wav"), wav(3, 32, 2, 22050, 12));
    save(dir, QStringLiteral("f64-mono.wav"), wav(3, 64, 1, 44100, 8));
    save(dir, QStringLiteral("extensible-s16.wav"), wav(0xFFFE, 16, 2, 44100, 8, 1));
    save(dir, QStringLiteral("extensible-f32.wav"), wav(0xFFFE, 32, 1, 44100, 8, 3));
    save(dir, QStringLiteral("six-channels.wav"), wav(1, 16, 6, 44100, 4));
    save(dir, QStringLiteral("odd-chunk.wav"), wav(1, 16, 1, 44100, 8, 1, true));
    QByteArray lying = wav(1, 16, 1, 44100, 8);
    qToLittleEndian<quint32>(0x7FFFFFF0u, lying.data() + 40);   // data size far past the end
    save(dir, QStringLiteral("lying-size.wav"), lying);
    const QByteArray whole = wav(1, 16, 1, 44100, 8);
    save(dir, QStringLiteral("truncated.wav"), whole.left(30));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    root = QDir(QString::fromLocal8Bit(argv[1]));
    texts();
    pictures();
    pictureFormats();
    sounds();
    return 0;
}
