// Writes the small seed corpora of the fuzz targets into <dir>/text_value,
// <dir>/picture and <dir>/wav. Run through the fuzz_seeds target; the output
// is committed in fuzz/corpus/.
#include "HostileFiles.h"
#include "PictureEncoders.h"
#include "PictureFixtures.h"
#include "WavWriter.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The corpus folder from the command line. It is set in main before any seed is written, and every
// seed path is relative to it.
QDir root;

void save(const QString& folder, const QString& name, const QByteArray& bytes)
{
    // mkpath creates the folder and any missing parents and leaves an existing one alone, so every
    // save can call it.
    root.mkpath(folder);
    const QString path = root.filePath(folder + QLatin1Char('/') + name);
    // A seed that cannot be written stops the whole run with status 1 instead of skipping that
    // file.
    if (!Fixtures::write(path, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// ---- texts -------------------------------------------------------------------

void texts()
{
    // Each string becomes one file. Entries containing '|' are split by the text target into its
    // four boxes; the rest try signs, exponents, overflow, repeated points and path-like text.
    const char* const cases[] = {
        "0", "9", "5", "2", "2.5", "8.5", "1e400", "-1e400", "1e-400", " 1\t2\n", "+.5E+1", "1D1", "3a",
        "99999", "-32768.5", "32767.5", "-0", "1.2.3", "0|9|5|2", "3|6|2|3", "8.4|8.6|4.5|2.5", "../",
        "/etc", "2/../../x", "%00", "&H10", "\xef\xbc\x93",   // full-width three
        "1e", "-.", "4e+", "00000000000000000000000000000000001",
    };
    // Files are named t00, t01 and so on, padded to two digits so that the names sort in list
    // order.
    int n = 0;
    for (const char* c : cases)
        save(QStringLiteral("text_value"), QStringLiteral("t%1").arg(n++, 2, 10, QLatin1Char('0')), QByteArray(c));
    // The same digits as UTF-16 code units.
    save(QStringLiteral("text_value"), QStringLiteral("utf16"), QByteArray("3\0.\0005\0", 6));
}

// ---- pictures ----------------------------------------------------------------

QImage drawing(QSize size)
{
    // A filled background with an ellipse of another colour, so encoders get both flat areas and
    // curved edges.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(240, 200, 60));
    QPainter p(&image);
    p.setBrush(QColor(30, 90, 200));
    // The ellipse's rectangle starts at (1, 1) and is 3 pixels smaller than the image, so
    // background shows around it.
    p.drawEllipse(QRect(QPoint(1, 1), size - QSize(3, 3)));
    return image;
}

// In a format Qt writes, at quality 60 unless asked otherwise.
QByteArray encode(const QImage& image, const char* format, bool progressive = false, int quality = 60)
{
    // Passes straight to the shared fixture encoder; only the default quality of 60 is chosen
    // here.
    return Fixtures::encode(image, format, progressive, quality);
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
    // sizeof counts every byte of the table, embedded zeros included, where a C-string constructor
    // would stop at the first zero.
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Seeds for the whole-loader target: several JPEG variants plus PNG, BMP and GIF files, all in the
// picture folder.
void pictures()
{
    const QString dir = QStringLiteral("picture");
    // The baseline is kept because the truncated and huge-header seeds are both cut or patched
    // from it.
    const QByteArray baseline = encode(drawing({16, 16}), "JPEG");
    save(dir, QStringLiteral("baseline.jpg"), baseline);
    save(dir, QStringLiteral("progressive.jpg"), encode(drawing({16, 16}), "JPEG", true));
    save(dir, QStringLiteral("grey.jpg"), encode(drawing({8, 8}).convertToFormat(QImage::Format_Grayscale8), "JPEG"));
    // Neither side is a multiple of 8, so the last blocks are partial, and quality 90 differs from
    // the other seeds.
    save(dir, QStringLiteral("odd-size.jpg"), encode(drawing({13, 7}), "JPEG", false, 90));
    // Only the first half of the baseline's bytes, so the file ends early.
    save(dir, QStringLiteral("truncated.jpg"), baseline.left(baseline.size() / 2));
    // The baseline with its frame size rewritten to 65535 by 65535, far past the 4096 by 4096
    // pixel limit the scale choice must respect.
    save(dir, QStringLiteral("huge-header.jpg"), Fixtures::withFrameSize(baseline, 65535, 65535));
    save(dir, QStringLiteral("picture.png"), encode(drawing({8, 8}), "PNG"));
    // ARGB32 makes the PNG carry an alpha channel.
    save(dir, QStringLiteral("alpha.png"), encode(drawing({4, 4}).convertToFormat(QImage::Format_ARGB32), "PNG"));
    save(dir, QStringLiteral("picture.bmp"), encode(drawing({4, 4}), "BMP"));
    save(dir, QStringLiteral("picture.gif"), gif());
}

// One seed folder per decoder: each format in its common kinds, small, so
// that mutations reach deep into the decoder.
void pictureFormats()
{
    using namespace Encoders;
    // One opaque and one alpha source serve every format below, so the seeds within a folder
    // differ mainly in how they are encoded.
    const QImage small = drawing({24, 16});
    const QImage alpha = drawing({12, 8}).convertToFormat(QImage::Format_ARGB32);
    const QString jpeg = QStringLiteral("jpeg");
    save(jpeg, QStringLiteral("baseline.jpg"), Encoders::jpeg(small));
    // Each option set turns on another encoder path: progressive, chroma sampling, restart
    // markers, arithmetic coding, grey and CMYK.
    save(jpeg, QStringLiteral("progressive.jpg"), Encoders::jpeg(small, {.progressive = true}));
    save(jpeg, QStringLiteral("444.jpg"), Encoders::jpeg(small, {.sampling = 444}));
    save(jpeg, QStringLiteral("422-restart.jpg"), Encoders::jpeg(small, {.sampling = 422, .restartRows = 1}));
    save(jpeg, QStringLiteral("arithmetic.jpg"), Encoders::jpeg(small, {.arithmetic = true}));
    save(jpeg, QStringLiteral("arithmetic-progressive.jpg"), Encoders::jpeg(small, {.progressive = true, .arithmetic = true}));
    save(jpeg, QStringLiteral("grey.jpg"), Encoders::jpeg(small, {.grey = true}));
    save(jpeg, QStringLiteral("cmyk-progressive.jpg"), Encoders::jpeg(small, {.progressive = true, .cmyk = true}));
    // The baseline with an EXIF orientation of 6 added to it.
    save(jpeg, QStringLiteral("exif-6.jpg"), Fixtures::withExifOrientation(Encoders::jpeg(small), 6));
    // Many segments, so that mutations can grow or shrink their count.
    save(jpeg, QStringLiteral("300-com.jpg"), withSegments(Encoders::jpeg(small), 0xFE, 300, 1));
    // Like the comment-segment seed above, but with 250 APP2 segments.
    save(jpeg, QStringLiteral("250-app2.jpg"), withSegments(Encoders::jpeg(small), 0xE2, 250, 16));

    const QString webp = QStringLiteral("webp");
    save(webp, QStringLiteral("lossy.webp"), Encoders::webp(small));
    save(webp, QStringLiteral("lossless.webp"), Encoders::webp(small, true));
    save(webp, QStringLiteral("alpha.webp"), Encoders::webp(alpha, true));
    // Two frames, the second mirrored, so the frames differ.
    save(webp, QStringLiteral("animated.webp"), animatedWebp({small, drawing({24, 16}).mirrored()}));

    const QString heif = QStringLiteral("heif");
    save(heif, QStringLiteral("plain.heic"), Encoders::heif(small, HeifCodec::Hevc));
    save(heif, QStringLiteral("turned-6.heic"), Encoders::heif(small, HeifCodec::Hevc, 6));
    save(heif, QStringLiteral("thumbnail.heic"), Encoders::heif(drawing({64, 48}), HeifCodec::Hevc, 1, small, 16));
    // The same encoder with the AV1 codec gives AVIF seeds, kept in the heif folder.
    save(heif, QStringLiteral("plain.avif"), Encoders::heif(small, HeifCodec::Av1));
    save(heif, QStringLiteral("mirrored-2.avif"), Encoders::heif(small, HeifCodec::Av1, 2));

    const QString tiff = QStringLiteral("tiff");
    save(tiff, QStringLiteral("plain.tif"), Encoders::tiff(small));
    save(tiff, QStringLiteral("turned-8.tif"), Encoders::tiff(small, 8));

    // The png folder also holds GIF and BMP seeds, because the default build of the decoder target
    // sends all three through one path.
    const QString png = QStringLiteral("png");
    save(png, QStringLiteral("rgb.png"), encode(small, "PNG"));
    save(png, QStringLiteral("alpha.png"), encode(alpha, "PNG"));
    // Indexed8 and Grayscale8 give palette and grey PNGs alongside the RGB and alpha ones.
    save(png, QStringLiteral("palette.png"), encode(small.convertToFormat(QImage::Format_Indexed8), "PNG"));
    save(png, QStringLiteral("grey.png"), encode(small.convertToFormat(QImage::Format_Grayscale8), "PNG"));
    save(png, QStringLiteral("16-bit.png"), solidPng({12, 8}, 16, QColor(30, 90, 200)));
    save(png, QStringLiteral("gif-animated.gif"), animatedGif({Qt::red, Qt::blue}, {6, 4}));
    save(png, QStringLiteral("picture.bmp"), encode(small, "BMP"));
}

// ---- sounds ------------------------------------------------------------------

// A short tone in that layout; `between` goes between the format and data chunks.
QByteArray wavTone(const wav::Format& format, int frames, const QByteArray& between = {})
{
    // Interleaved, one value per channel per frame: frame f repeats 0.5 * sin(0.7 f) on every
    // channel, so frame 1 gives about 0.322.
    std::vector<double> values;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < format.channels; ++c)
            values.push_back(0.5 * std::sin(f * 0.7));
    // The format chunk, then any extra chunk, then the data chunk, all wrapped in one RIFF
    // container.
    return wav::riff(wav::chunk("fmt ", wav::fmtBody(format)) + between
                     + wav::chunk("data", wav::samples(format, values)));
}

// Covers PCM at 8, 16, 24 and 32 bits, float at 32 and 64 bits, the extensible header, six
// channels, and three broken layouts built from mono16.
void sounds()
{
    using namespace wav;
    const QString dir = QStringLiteral("wav");
    save(dir, QStringLiteral("u8-mono.wav"), wavTone({Pcm, Pcm, 8, 1, 8000}, 24));
    save(dir, QStringLiteral("s16-stereo.wav"), wavTone({Pcm, Pcm, 16, 2, 44100}, 16));
    save(dir, QStringLiteral("s24-mono.wav"), wavTone({Pcm, Pcm, 24, 1, 48000}, 16));
    save(dir, QStringLiteral("s32-mono.wav"), wavTone({Pcm, Pcm, 32, 1, 96000}, 12));
    save(dir, QStringLiteral("f32-stereo.wav"), wavTone({Float, Float, 32, 2, 22050}, 12));
    save(dir, QStringLiteral("f64-mono.wav"), wavTone({Float, Float, 64, 1, 44100}, 8));
    save(dir, QStringLiteral("extensible-s16.wav"), wavTone({Extensible, Pcm, 16, 2, 44100}, 8));
    save(dir, QStringLiteral("extensible-f32.wav"), wavTone({Extensible, Float, 32, 1, 44100}, 8));
    // Six channels, while the decoder only hands out mono or stereo, so this file must be refused
    // or reduced.
    save(dir, QStringLiteral("six-channels.wav"), wavTone({Pcm, Pcm, 16, 6, 44100}, 4));
    const Format mono16{Pcm, Pcm, 16, 1, 44100};
    // An odd chunk without its pad byte.
    save(dir, QStringLiteral("odd-chunk.wav"), wavTone(mono16, 8, chunk("LIST", "abc", {}, false)));
    // The data size far past the end.
    save(dir, QStringLiteral("lying-size.wav"), Hostile::patched32(wavTone(mono16, 8), 40, 0x7FFFFFF0u));
    // The first 30 bytes end inside the format chunk's body, so no data chunk is ever reached.
    save(dir, QStringLiteral("truncated.wav"), wavTone(mono16, 8).left(30));
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets QGuiApplication start without a display; it must be set first,
    // because the platform is chosen when the application is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Exactly one argument, the corpus folder, is accepted; anything else exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    root = QDir(QString::fromLocal8Bit(argv[1]));
    // The four groups write to separate folders, so their order does not affect the output.
    texts();
    pictures();
    pictureFormats();
    sounds();
    return 0;
}
