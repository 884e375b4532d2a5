// Checks the shipped pictures and sounds, the decorations compiled in as
// resources, and the GIF and WAV writers used to make them.
#include "app/PictureCounts.h"
#include "assets/Decorations.h"
#include "assets/generator/GifWriter.h"
#include "assets/generator/WavWriter.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The shipped folder's path comes from a macro set by the build.
const QString kShipped = QStringLiteral(POKO_SHIPPED_DIR);

// --- independent readers, so the tests do not trust the writers ------------

struct WavFacts {
    // riff is set once the header matches; sizesConsistent is worked out only after every chunk
    // has been walked.
    bool riff = false;
    bool sizesConsistent = false;
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int byteRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    std::vector<int16_t> samples;
};

// Walks the RIFF chunks; nullopt when the layout is broken.
std::optional<WavFacts> parseWav(const QByteArray &bytes)
{
    WavFacts f;
    // Twelve bytes is the least a RIFF header needs: "RIFF", a 4-byte size and "WAVE".
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    f.riff = true;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    // The RIFF size counts every byte after the first 8, so it is checked against the file length
    // at the end.
    const quint32 riffSize = qFromLittleEndian<quint32>(data + 4);
    bool haveFmt = false;
    bool haveData = false;
    qsizetype pos = 12;
    // Each chunk is a 4-byte id and a 4-byte little-endian size followed by its body; the loop
    // stops once fewer than 8 bytes are left.
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(data + pos + 4);
        const qsizetype body = pos + 8;
        // A chunk whose stated size runs past the end of the file makes the whole file count as
        // broken.
        if (body + qsizetype(size) > bytes.size())
            return std::nullopt;
        if (id == "fmt ") {
            // The fields read below need at least 16 bytes, found at offsets 0, 2, 4, 8, 12 and 14
            // of the body.
            if (size < 16)
                return std::nullopt;
            f.format = qFromLittleEndian<quint16>(data + body);
            f.channels = qFromLittleEndian<quint16>(data + body + 2);
            f.sampleRate = int(qFromLittleEndian<quint32>(data + body + 4));
            f.byteRate = int(qFromLittleEndian<quint32>(data + body + 8));
            f.blockAlign = qFromLittleEndian<quint16>(data + body + 12);
            f.bitsPerSample = qFromLittleEndian<quint16>(data + body + 14);
            haveFmt = true;
        } else if (id == "data") {
            // A data chunk before the fmt chunk, or one holding half a sample, is treated as
            // broken; the samples are always read as 16-bit values.
            if (!haveFmt || size % 2 != 0)
                return std::nullopt;
            f.samples.resize(size / 2);
            for (quint32 i = 0; i < size / 2; ++i)
                f.samples[i] = qFromLittleEndian<qint16>(data + body + 2 * i);
            haveData = true;
        }
        // Chunk bodies are padded to an even length, so a 5-byte body moves pos by 8 + 5 + 1 = 14.
        pos = body + qsizetype(size) + (size & 1);
    }
    if (!haveFmt || !haveData)
        return std::nullopt;
    // Consistent means the walk ended exactly at the last byte and the RIFF size plus 8 equals the
    // file length, for example 36 in a 44-byte file.
    f.sizesConsistent = pos == bytes.size() && qsizetype(riffSize) + 8 == bytes.size();
    return f;
}

// globalColours stays 0 without a global table, and transparentIndex stays -1 unless a control
// extension sets the transparency bit.
struct GifFacts {
    QByteArray version;
    int width = 0;
    int height = 0;
    int globalColours = 0;
    int images = 0;
    bool transparencyFlag = false;
    int transparentIndex = -1;
    bool trailer = false;
};

// Walks the GIF block structure; nullopt when it is broken.
std::optional<GifFacts> parseGif(const QByteArray &bytes)
{
    GifFacts g;
    // Thirteen bytes hold the 6-byte signature and the 7-byte logical screen descriptor.
    if (bytes.size() < 13)
        return std::nullopt;
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    g.version = bytes.left(6);
    g.width = qFromLittleEndian<quint16>(d + 6);
    g.height = qFromLittleEndian<quint16>(d + 8);
    qsizetype pos = 13;
    // A set high bit in the packed byte means a global table follows; its low 3 bits n give
    // 2^(n+1) entries of 3 bytes each, so n = 7 gives 256 entries and 768 bytes.
    if (d[10] & 0x80) {
        g.globalColours = 1 << ((d[10] & 7) + 1);
        pos += 3 * g.globalColours;
    }
    // Each sub-block starts with its own length byte, and a zero length ends the chain; the
    // trailing ++pos steps over that zero.
    auto skipSubBlocks = [&]() {
        while (pos < bytes.size() && d[pos] != 0)
            pos += 1 + d[pos];
        ++pos; // terminator
    };
    while (pos < bytes.size()) {
        const uchar tag = d[pos];
        // The trailer counts only if it is the very last byte of the file.
        if (tag == 0x3b) {
            g.trailer = pos == bytes.size() - 1;
            return g;
        }
        if (tag == 0x21) {
            if (pos + 2 >= bytes.size())
                return std::nullopt;
            // A graphic control extension has block size 4; bit 0 of the byte at pos + 3 is the
            // transparency flag and pos + 6 holds the index.
            if (d[pos + 1] == 0xf9 && d[pos + 2] == 4 && pos + 7 < bytes.size()) {
                g.transparencyFlag = d[pos + 3] & 1;
                if (g.transparencyFlag)
                    g.transparentIndex = d[pos + 6];
            }
            // Skipping the introducer and label leaves pos on the block-size byte, which
            // skipSubBlocks then treats as the first sub-block.
            pos += 2;
            skipSubBlocks();
        } else if (tag == 0x2c) {
            // An image descriptor is 10 bytes with its flags at offset 9; a local colour table is
            // sized the same way as the global one.
            if (pos + 10 >= bytes.size())
                return std::nullopt;
            const uchar flags = d[pos + 9];
            pos += 10;
            if (flags & 0x80)
                pos += 3 * (1 << ((flags & 7) + 1));
            ++pos; // LZW minimum code size
            skipSubBlocks();
            ++g.images;
        } else {
            // Any other byte where a block should start means the structure is broken.
            return std::nullopt;
        }
    }
    // Running out of bytes before the trailer also counts as broken.
    return std::nullopt; // no trailer
}

// The start-of-frame marker type of a JPEG (0xC0 baseline, 0xC2 progressive).
int jpegFrameType(const QByteArray &bytes)
{
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    // A JPEG must begin with the FF D8 start-of-image marker.
    if (bytes.size() < 4 || d[0] != 0xff || d[1] != 0xd8)
        return -1;
    qsizetype pos = 2;
    while (pos + 4 <= bytes.size()) {
        if (d[pos] != 0xff)
            return -1;
        const uchar marker = d[pos + 1];
        // C0 to CF are frame markers apart from C4, C8 and CC, which are other segment types.
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            return marker;
        if (marker == 0xda)
            return -1; // scan data before any frame header
        // The big-endian segment length includes its own two bytes, so 2 plus the length steps
        // over the marker and the segment; a length of 16 moves pos by 18.
        pos += 2 + qFromBigEndian<quint16>(d + pos + 2);
    }
    return -1;
}

// A file that cannot be opened gives an empty array, which the callers check with isEmpty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Deterministic pseudo-random numbers for generated test images.
class Lcg {
public:
    explicit Lcg(quint32 seed) : m_state(seed) {}
    quint32 next()
    {
        // The state wraps modulo 2^32, and only the top 24 bits are returned, since the low bits
        // of such a generator repeat quickly.
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }

private:
    quint32 m_state;
};

// Scales down to 64 by 64 with smoothing and averages the HSV saturation from 0 to 1, so a grey
// picture gives about 0.
double meanSaturation(const QImage &image)
{
    const QImage small = image.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            sum += QColor(small.pixel(x, y)).hsvSaturationF();
    return sum / (small.width() * small.height());
}

// Mean absolute channel difference of two images of the same size, 0..255.
double meanDifference(const QImage &a, const QImage &b)
{
    // The loop takes its size from a, so b must be at least as large.
    const QImage sa = a.convertToFormat(QImage::Format_RGB32);
    const QImage sb = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < sa.height(); ++y) {
        for (int x = 0; x < sa.width(); ++x) {
            const QRgb pa = sa.pixel(x, y);
            const QRgb pb = sb.pixel(x, y);
            sum += std::abs(qRed(pa) - qRed(pb)) + std::abs(qGreen(pa) - qGreen(pb))
                   + std::abs(qBlue(pa) - qBlue(pb));
        }
    }
    // The sum is divided by three channels times the pixel count, so a single pixel that differs
    // by 30 in red alone gives 10.
    return sum / (3.0 * sa.width() * sa.height());
}

// The stand-by picture is listed first, and standbyIsColourless_data depends on that when it drops
// the first entry.
QStringList shippedPictures()
{
    QStringList list{QStringLiteral("img/n.jpg")};
    for (int folder = 1; folder <= Module1::PictureFolders; ++folder)
        for (int index = 0; index < Module1::PicturesPerFolder; ++index)
            list << QStringLiteral("img%1/n%2.jpg").arg(folder).arg(index);
    return list;
}

enum class Pattern { Noise, Uniform, Stripes };

} // namespace

// The metatype declaration lets Pattern be used as a Qt Test data column.
Q_DECLARE_METATYPE(Pattern)

class TestAssets : public QObject {
    Q_OBJECT

private slots:
    void decorationLoads_data();
    void decorationLoads();
    void decorationNamesOutsideRange_data();
    void decorationNamesOutsideRange();
    void decorationsDiffer();

    void shippedPicture_data();
    void shippedPicture();
    void shippedPicturesDiffer();
    void standbyIsColourless_data();
    void standbyIsColourless();

    void shippedSound_data();
    void shippedSound();

    void wavRoundTrip_data();
    void wavRoundTrip();

    void gifRoundTrip_data();
    void gifRoundTrip();
    void gifRejectsInvalid_data();
    void gifRejectsInvalid();
    void gifFromImage_data();
    void gifFromImage();
};

// --- decorations --------------------------------------------------------------

void TestAssets::decorationLoads_data()
{
    QTest::addColumn<int>("n");
    // One row per decoration, named d1 to dN.
    for (int n = 1; n <= kDecorationCount; ++n)
        QTest::addRow("d%d", n) << n;
}

void TestAssets::decorationLoads()
{
    QFETCH(int, n);
    const QString path = decorationResource(n);
    QVERIFY(path.startsWith(QStringLiteral(":/decorations/")));

    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    const auto facts = parseGif(bytes);
    QVERIFY(facts.has_value());
    QCOMPARE(facts->version, QByteArray("GIF89a"));
    QCOMPARE(facts->images, 1);
    QVERIFY(facts->trailer);
    QVERIFY(facts->transparencyFlag);
    // The transparent index must point inside the global colour table.
    QVERIFY(facts->transparentIndex >= 0 && facts->transparentIndex < facts->globalColours);

    const QImage image(path);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(30, 30));
    QCOMPARE(QSize(facts->width, facts->height), image.size());
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int clear = 0;
    int opaque = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(argb.pixel(x, y));
            clear += a == 0;
            opaque += a == 255;
        }
    }
    QCOMPARE(clear + opaque, 30 * 30); // GIF has no partial transparency
    // A picture on a transparent ground: some of each, corners see-through.
    QVERIFY(clear >= 900 / 10);
    QVERIFY(opaque >= 900 / 5);
    QCOMPARE(qAlpha(argb.pixel(0, 0)), 0);
}

void TestAssets::decorationNamesOutsideRange_data()
{
    QTest::addColumn<int>("n");
    // Names outside 1..kDecorationCount give an empty path.
    QTest::newRow("zero") << 0;
    QTest::newRow("one past the last") << kDecorationCount + 1;
    QTest::newRow("negative") << -1;
}

void TestAssets::decorationNamesOutsideRange()
{
    QFETCH(int, n);
    QVERIFY(decorationResource(n).isEmpty());
}

void TestAssets::decorationsDiffer()
{
    // Every pair a < b is compared once, after conversion to ARGB32 so that a difference in format
    // alone cannot make two images differ.
    for (int a = 1; a <= kDecorationCount; ++a) {
        for (int b = a + 1; b <= kDecorationCount; ++b) {
            const QImage ia(decorationResource(a));
            const QImage ib(decorationResource(b));
            QVERIFY(!ia.isNull() && !ib.isNull());
            QVERIFY2(ia.convertToFormat(QImage::Format_ARGB32) != ib.convertToFormat(QImage::Format_ARGB32),
                     qPrintable(QStringLiteral("d%1 equals d%2").arg(a).arg(b)));
        }
    }
}

// --- pictures -----------------------------------------------------------------

void TestAssets::shippedPicture_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &f : shippedPictures())
        QTest::newRow(qPrintable(f)) << f;
}

void TestAssets::shippedPicture()
{
    QFETCH(QString, file);
    const QString path = QDir(kShipped).filePath(file);
    const QByteArray bytes = readAll(path);
    QVERIFY2(!bytes.isEmpty(), qPrintable(path));
    // A baseline frame is required, not a progressive one.
    QCOMPARE(jpegFrameType(bytes), 0xc0); // baseline

    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The reader detects the format from the bytes, not from the file name.
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.width(), image.height());
    QCOMPARE(image.size(), QSize(640, 640));
}

void TestAssets::shippedPicturesDiffer()
{
    const QStringList files = shippedPictures();
    std::vector<QImage> images;
    for (const QString &f : files) {
        images.emplace_back(QDir(kShipped).filePath(f));
        QVERIFY2(!images.back().isNull(), qPrintable(f));
    }
    for (size_t a = 0; a < images.size(); ++a) {
        for (size_t b = a + 1; b < images.size(); ++b) {
            // The mean difference lies between 0 and 255, so 8 is a small threshold that only
            // nearly identical pictures fall under.
            const double diff = meanDifference(images[a], images[b]);
            QVERIFY2(diff > 8.0, qPrintable(QStringLiteral("%1 and %2 are nearly identical (%3)")
                                                .arg(files[int(a)], files[int(b)])
                                                .arg(diff)));
        }
    }
}

void TestAssets::standbyIsColourless_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files = shippedPictures();
    // mid(1) leaves out the stand-by picture, which is the first entry.
    for (const QString &f : files.mid(1))
        QTest::newRow(qPrintable(f)) << f;
}

// The stand-by card must never pass for a play picture: it is grey while
// every play picture is clearly coloured.
void TestAssets::standbyIsColourless()
{
    QFETCH(QString, file);
    const QImage standby(QDir(kShipped).filePath(QStringLiteral("img/n.jpg")));
    const QImage play(QDir(kShipped).filePath(file));
    QVERIFY(!standby.isNull() && !play.isNull());
    const double grey = meanSaturation(standby);
    const double colour = meanSaturation(play);
    QVERIFY2(grey < 0.03, qPrintable(QString::number(grey)));
    // With a stand-by saturation of 0.02 the play picture needs more than 0.15, since 5 × 0.02 =
    // 0.1 is the weaker bound.
    QVERIFY2(colour > 0.15 && colour > 5 * grey,
             qPrintable(QStringLiteral("%1 saturation %2").arg(file).arg(colour)));
}

// --- sounds -------------------------------------------------------------------

void TestAssets::shippedSound_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("minSeconds");
    QTest::addColumn<double>("maxSeconds");
    // Each row gives a sound file and the range its length in seconds must fall in.
    QTest::newRow("start") << QStringLiteral("start.wav") << 0.8 << 1.3;
    QTest::newRow("omo") << QStringLiteral("omo.wav") << 12.0 << 16.0;
    QTest::newRow("stop") << QStringLiteral("stop.wav") << 0.45 << 0.8;
    QTest::newRow("don") << QStringLiteral("don.wav") << 0.25 << 0.4;
    QTest::newRow("fan") << QStringLiteral("fan.wav") << 1.6 << 2.5;
}

void TestAssets::shippedSound()
{
    QFETCH(QString, file);
    QFETCH(double, minSeconds);
    QFETCH(double, maxSeconds);
    const QString path = QDir(kShipped).filePath(QStringLiteral("sound/") + file);
    const QByteArray bytes = readAll(path);
    QVERIFY2(!bytes.isEmpty(), qPrintable(path));
    const auto wav = parseWav(bytes);
    QVERIFY(wav.has_value());
    QVERIFY(wav->sizesConsistent);
    QCOMPARE(wav->format, 1);
    QCOMPARE(wav->channels, 1);
    QCOMPARE(wav->sampleRate, 44100);
    QCOMPARE(wav->bitsPerSample, 16);
    QCOMPARE(wav->blockAlign, 2);
    QCOMPARE(wav->byteRate, 44100 * 2);

    // The length is the sample count over the rate: 44100 samples at 44100 Hz is 1.0 s, inside the
    // start sound's range.
    const double seconds = double(wav->samples.size()) / wav->sampleRate;
    QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));

    int peak = 0;
    double energy = 0;
    for (int16_t s : wav->samples) {
        peak = std::max(peak, std::abs(int(s)));
        energy += double(s) * s;
    }
    // A peak of 16384 gives 20·log10(0.5) ≈ −6.02 dB and fails, so the peak must exceed about half
    // of full scale.
    const double peakDb = 20 * std::log10(peak / 32768.0);
    const double rmsDb = 10 * std::log10(energy / double(wav->samples.size()) / (32768.0 * 32768.0));
    // A peak of 32767 counts as clipped.
    QVERIFY2(peak < 32767, "clipped");
    QVERIFY2(peakDb > -6.0 && peakDb < -1.0, qPrintable(QString::number(peakDb)));
    QVERIFY2(rmsDb > -30.0, qPrintable(QString::number(rmsDb))); // clearly audible
    // Faded ends: no click when playback starts or stops.
    QVERIFY(std::abs(int(wav->samples.front())) < 300);
    QVERIFY(std::abs(int(wav->samples.back())) < 300);
}

// --- WAV writer ---------------------------------------------------------------

void TestAssets::wavRoundTrip_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<quint32>("seed");
    // The empty and one-sample rows check the edges, and the odd count checks that an odd number
    // of 16-bit samples still gives a consistent layout.
    QTest::newRow("empty") << 0 << 44100 << 1u;
    QTest::newRow("one sample") << 1 << 44100 << 2u;
    QTest::newRow("odd count") << 1001 << 44100 << 3u;
    QTest::newRow("other rate") << 4000 << 22050 << 4u;
}

void TestAssets::wavRoundTrip()
{
    QFETCH(int, count);
    QFETCH(int, sampleRate);
    QFETCH(quint32, seed);
    Lcg rng(seed);
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (auto &s : samples)
        s = int16_t(int(rng.next() % 65536) - 32768); // full range, both extremes possible

    const auto wav = parseWav(wav::encode(samples, sampleRate));
    QVERIFY(wav.has_value());
    QVERIFY(wav->sizesConsistent);
    QCOMPARE(wav->format, 1);
    QCOMPARE(wav->channels, 1);
    QCOMPARE(wav->sampleRate, sampleRate);
    QCOMPARE(wav->byteRate, sampleRate * 2);
    QCOMPARE(wav->bitsPerSample, 16);
    // The samples read back must equal the originals exactly, in the same order.
    QVERIFY(wav->samples == samples);
}

// --- GIF writer ---------------------------------------------------------------

void TestAssets::gifRoundTrip_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("transparentIndex");
    QTest::addColumn<Pattern>("pattern");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("minCodeWidth"); // the case must reach this code width
    QTest::addColumn<int>("minResets");    // and at least this many table resets

    // One or two colours still start with 3-bit codes, since the GIF minimum LZW code size is 2.
    QTest::newRow("1x1") << 1 << 1 << 1 << -1 << Pattern::Uniform << 1u << 3 << 0;
    QTest::newRow("1x1 transparent") << 1 << 1 << 2 << 1 << Pattern::Uniform << 2u << 3 << 0;
    QTest::newRow("two-colour stripes") << 17 << 5 << 2 << -1 << Pattern::Stripes << 3u << 3 << 0;
    QTest::newRow("odd palette size") << 9 << 11 << 5 << 0 << Pattern::Noise << 4u << 4 << 0;
    QTest::newRow("30x30 many colours") << 30 << 30 << 256 << 17 << Pattern::Noise << 5u << 10 << 0;
    QTest::newRow("long single-colour run") << 300 << 200 << 3 << -1 << Pattern::Uniform << 6u << 9 << 0;
    QTest::newRow("64x64 noise, 200 colours") << 64 << 64 << 200 << 13 << Pattern::Noise << 7u << 12 << 1;
    QTest::newRow("160x160 noise, several resets") << 160 << 160 << 40 << 3 << Pattern::Noise << 8u << 12 << 3;
}

void TestAssets::gifRoundTrip()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, colours);
    QFETCH(int, transparentIndex);
    QFETCH(Pattern, pattern);
    QFETCH(quint32, seed);
    QFETCH(int, minCodeWidth);
    QFETCH(int, minResets);

    Lcg rng(seed);
    gif::IndexedImage in;
    in.width = width;
    in.height = height;
    in.transparentIndex = transparentIndex;
    for (int i = 0; i < colours; ++i)
        in.palette.push_back(qRgb(int(rng.next() & 0xff), int(rng.next() & 0xff), int(rng.next() & 0xff)));
    // The uniform pattern uses the last palette index, so in the "1x1 transparent" row every pixel
    // is the transparent one.
    const auto uniform = uint8_t(colours - 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            switch (pattern) {
            case Pattern::Noise: in.pixels.push_back(uint8_t(rng.next() % uint32_t(colours))); break;
            case Pattern::Uniform: in.pixels.push_back(uniform); break;
            // Stripes are 3 pixels wide and cycle through the palette.
            case Pattern::Stripes: in.pixels.push_back(uint8_t((x / 3) % colours)); break;
            }
        }
    }

    gif::EncodeStats stats;
    const QByteArray bytes = gif::encode(in, &stats);
    QVERIFY(!bytes.isEmpty());
    QVERIFY2(stats.maxCodeWidth >= minCodeWidth, qPrintable(QString::number(stats.maxCodeWidth)));
    // GIF codes never exceed 12 bits.
    QVERIFY(stats.maxCodeWidth <= 12);
    QVERIFY2(stats.tableResets >= minResets, qPrintable(QString::number(stats.tableResets)));

    const auto facts = parseGif(bytes);
    QVERIFY(facts.has_value());
    QCOMPARE(facts->version, QByteArray("GIF89a"));
    // The transparency flag must be set exactly when a transparent index was given.
    QCOMPARE(facts->transparencyFlag, transparentIndex >= 0);
    if (transparentIndex >= 0)
        QCOMPARE(facts->transparentIndex, transparentIndex);

    const QImage decoded = QImage::fromData(bytes, "GIF").convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!decoded.isNull());
    QCOMPARE(decoded.size(), QSize(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int index = in.pixels[size_t(y * width + x)];
            const QRgb got = decoded.pixel(x, y);
            // For transparent pixels only the alpha is checked, not the colour.
            if (index == transparentIndex) {
                QVERIFY2(qAlpha(got) == 0, qPrintable(QStringLiteral("(%1,%2)").arg(x).arg(y)));
            } else {
                // Other pixels must match their palette colour exactly, with full alpha.
                const QRgb want = in.palette[size_t(index)] | 0xff000000u;
                QVERIFY2(got == want, qPrintable(QStringLiteral("(%1,%2): %3 != %4")
                                                     .arg(x).arg(y)
                                                     .arg(got, 8, 16).arg(want, 8, 16)));
            }
        }
    }
}

void TestAssets::gifRejectsInvalid_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("pixelIndex");
    QTest::addColumn<int>("transparentIndex");
    // Each row breaks one rule; isValid must refuse it and encode must return an empty array.
    QTest::newRow("index outside palette") << 4 << 4 << 3 << 3 << -1;
    QTest::newRow("empty palette") << 4 << 4 << 0 << 0 << -1;
    QTest::newRow("palette too large") << 4 << 4 << 257 << 0 << -1;
    QTest::newRow("zero width") << 0 << 4 << 2 << 0 << -1;
    QTest::newRow("transparent index outside palette") << 4 << 4 << 2 << 0 << 2;
}

void TestAssets::gifRejectsInvalid()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, colours);
    QFETCH(int, pixelIndex);
    QFETCH(int, transparentIndex);
    gif::IndexedImage in;
    in.width = width;
    in.height = height;
    in.palette.assign(size_t(colours), qRgb(10, 20, 30));
    // Every pixel gets the same index, so the first row fails only because index 3 lies outside a
    // palette of 3 colours.
    in.pixels.assign(size_t(width * height), uint8_t(pixelIndex));
    in.transparentIndex = transparentIndex;
    QVERIFY(!gif::isValid(in));
    QVERIFY(gif::encode(in).isEmpty());
}

void TestAssets::gifFromImage_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("distinct");  // opaque colours drawn into the image
    QTest::addColumn<bool>("holes");    // some fully transparent pixels
    QTest::addColumn<int>("tolerance"); // allowed channel error after conversion
    // 255 colours plus a transparent entry, or 256 opaque colours, fill the palette exactly and
    // must convert without error; 4096 colours must be reduced, within 40 per channel.
    QTest::newRow("few colours, exact") << 24 << 12 << false << 0;
    QTest::newRow("255 colours and transparency, exact") << 32 << 255 << true << 0;
    QTest::newRow("256 opaque colours, exact") << 32 << 256 << false << 0;
    QTest::newRow("4096 colours, reduced") << 64 << 4096 << true << 40;
}

void TestAssets::gifFromImage()
{
    QFETCH(int, size);
    QFETCH(int, distinct);
    QFETCH(bool, holes);
    QFETCH(int, tolerance);

    // Colours on a smooth ramp so that nearby colours really are close.
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int k = (y * size + x) % distinct;
            // For k = 17 with 256 colours: red is 629 mod 256 = 117, green 1 × 255 / 15 = 17 and
            // blue 1 × 17 = 17; the max(1, …) avoids dividing by zero when there are fewer than 17
            // colours.
            QRgb c = qRgb((k * 37) % 256, (k / 16) * 255 / std::max(1, (distinct - 1) / 16), (k % 16) * 17);
            // Holes fall on the diagonals where x + y is a multiple of 7; their colour does not
            // matter because their alpha is 0.
            if (holes && (x + y) % 7 == 0)
                c = qRgba(200, 100, 50, 0);
            image.setPixel(x, y, c);
        }
    }

    const gif::IndexedImage indexed = gif::fromImage(image);
    QVERIFY(gif::isValid(indexed));
    QVERIFY(indexed.palette.size() <= 256);
    // A transparent index must exist exactly when the image has holes.
    QCOMPARE(indexed.transparentIndex >= 0, holes);

    const QImage decoded = QImage::fromData(gif::encode(indexed), "GIF").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(decoded.size(), image.size());
    int worst = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb want = image.pixel(x, y);
            const QRgb got = decoded.pixel(x, y);
            // Pixels that were clear must decode clear; every other pixel must decode opaque, and
            // its largest channel error is tracked.
            if (qAlpha(want) == 0) {
                QCOMPARE(qAlpha(got), 0);
                continue;
            }
            QCOMPARE(qAlpha(got), 255);
            worst = std::max({worst, std::abs(qRed(want) - qRed(got)), std::abs(qGreen(want) - qGreen(got)),
                              std::abs(qBlue(want) - qBlue(got))});
        }
    }
    QVERIFY2(worst <= tolerance, qPrintable(QString::number(worst)));
}

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
