// Picture paths; which picture each kind of file (ordinary, odd or hostile)
// puts in a box; how files are decoded; and the box helpers.
#include "FakePictureHolder.h"
#include "PictureEncoders.h"
#include "HostileFiles.h"
#include "PictureFixtures.h"
#include "app/Module1.h"
#include "media/JpegScan.h"
#include "media/PictureDecoders.h"
#include "media/Pictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <functional>
#include <thread>

using namespace Fixtures;

using MakeFile = std::function<bool(const QDir& folder)>;
// Registering these types lets QTest use a file-making function and JPEG options as data columns.
Q_DECLARE_METATYPE(MakeFile)
Q_DECLARE_METATYPE(Encoders::JpegOptions)

namespace {

// The three colours differ by at least 130 on some channel (for example, red 210 against 40). With
// near's tolerance of 40, a pixel can match at most one of them.
const QColor FileColour(210, 40, 40);
const QColor FallbackColour(40, 60, 210);
const QColor OtherColour(40, 190, 60);

const QByteArray& fileJpeg()
{
    // A function-local static, so the JPEG is encoded once per run and shared by every row that
    // uses it.
    static const QByteArray bytes = encode(noisy(QSize(256, 256), FileColour), "jpeg");
    return bytes;
}

const QByteArray& progressiveJpeg()
{
    static const QByteArray bytes = encode(noisy(QSize(256, 256), FileColour), "jpeg", true);
    return bytes;
}

// What a box shows, told by the colour at its centre.
QString seen(const QImage& picture)
{
    if (picture.isNull())
        return QStringLiteral("empty");
    // Only the centre pixel is checked; for a 97x97 box that is (48, 48).
    const QColor c = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    if (near(c, FileColour))
        return QStringLiteral("file");
    if (near(c, FallbackColour))
        return QStringLiteral("fallback");
    if (near(c, OtherColour))
        return QStringLiteral("other");
    // The hex name puts the colour actually seen into the failure message.
    return QStringLiteral("unknown %1").arg(c.name());
}

QColor at(const QImage& image, const QString& quadrant)
{
    // "L"/"R" and "T"/"B" pick the centre of a quadrant at 1/4 or 3/4 of each side. For example,
    // "BL" in 60x90 samples (15, 67).
    const int x = quadrant.endsWith(QLatin1Char('L')) ? image.width() / 4 : image.width() * 3 / 4;
    const int y = quadrant.startsWith(QLatin1Char('T')) ? image.height() / 4 : image.height() * 3 / 4;
    return image.pixelColor(x, y);
}

// A game folder: AppDir set to it, img/ and img1/ made.
struct Game {
    // The folder is deleted with the Game. AppDir is global, so each test that builds a Game
    // points every picture path at its own folder.
    QTemporaryDir dir;
    QDir root{dir.path()};
    Game()
    {
        Module1::AppDir = Module1::DirWithSeparator(dir.path());
        root.mkpath(QStringLiteral("img"));
        root.mkpath(QStringLiteral("img1"));
    }
    QString file(const QString& relative) const { return root.filePath(relative); }
};

MakeFile bytes(const QString& name, const QByteArray& content)
{
    // Captures name and content by value, so the function still works when the row runs after the
    // data function has returned.
    return [=](const QDir& folder) { return write(folder.filePath(name), content); };
}

QImage fourColours(QSize size)
{
    // Same layout in every test: file colour top left, other top right, fallback bottom left, grey
    // bottom right.
    return quadrants(size, FileColour, OtherColour, FallbackColour, Qt::gray);
}

// Seeded random bytes.
QByteArray noise(qsizetype count, quint32 seed)
{
    QByteArray out(count, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& c : out)
        c = char(random.bounded(256u));
    return out;
}

// The file's first `keep` bytes, then random bytes up to its own length.
QByteArray garbageAfter(const QByteArray& file, qsizetype keep)
{
    // The result keeps the original length, so sizes stated in the header still match the file
    // size. `keep` must not exceed the file's size.
    return file.left(keep) + noise(file.size() - keep, 5);
}

struct FormatFiles {
    // Every format file is 64x48 in FileColour. The animated ones have a second frame in
    // OtherColour, so a "file" result shows the first frame was the one decoded.
    QByteArray webpLossy = Encoders::webp(noisy(QSize(64, 48), FileColour));
    QByteArray webpLossless = Encoders::webp(noisy(QSize(64, 48), FileColour), true);
    QByteArray webpAnimated =
        Encoders::animatedWebp({solid(QSize(64, 48), FileColour), solid(QSize(64, 48), OtherColour)});
    QByteArray heic = Encoders::heif(solid(QSize(64, 48), FileColour), Encoders::HeifCodec::Hevc);
    QByteArray avif = Encoders::heif(solid(QSize(64, 48), FileColour), Encoders::HeifCodec::Av1);
    QByteArray tiff = Encoders::tiff(noisy(QSize(64, 48), FileColour));
    QByteArray bmp = encode(noisy(QSize(64, 48), FileColour), "bmp");
    QByteArray gif = Encoders::animatedGif({FileColour, OtherColour}, QSize(64, 48));
};

const FormatFiles& formats()
{
    // Built once, on first use, and shared by the putPicture rows and the threaded test.
    static const FormatFiles files;
    return files;
}

// Large pictures are made once per run; they compress to little.
const QByteArray& large(int megapixels, const Encoders::JpegOptions& options)
{
    static QMap<QString, QByteArray> made;
    // The key holds only the megapixels, sampling, progressive and arithmetic flags, which are the
    // options the callers change.
    const QString key = QStringLiteral("%1 %2 %3 %4")
                            .arg(megapixels)
                            .arg(options.sampling)
                            .arg(options.progressive)
                            .arg(options.arithmetic);
    if (!made.contains(key)) {
        // 24 gives 5664x4248 (about 24.06 MP); any other value gives 4000x3000 (12 MP).
        const QSize size = megapixels == 24 ? QSize(5664, 4248) : QSize(4000, 3000);
        made[key] = Encoders::jpeg(solid(size, FileColour), options);
    }
    return made[key];
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    // Removes any fake loader a test installed, so the next test reads real files.
    void cleanup() { SetPictureLoader({}); }

    void picturePath_data();
    void picturePath();
    void fallbackPictureIsUnderAppDir();

    void putPicture_data();
    void putPicture();
    void caseVariants_data();
    void caseVariants();

    void jpegScale_data();
    void jpegScale();
    void exifOrientation_data();
    void exifOrientation();
    void decodesAtBoxSize_data();
    void decodesAtBoxSize();
    void uprightInEveryFormat_data();
    void uprightInEveryFormat();
    void heifThumbnailOnlyWhenItFits_data();
    void heifThumbnailOnlyWhenItFits();
    void greyJpeg();
    void scaledJpegAsLibjpegDecodesIt_data();
    void scaledJpegAsLibjpegDecodesIt();
    void acScansLeftOutByComponent();
    void hostileAnswersQuickly_data();
    void hostileAnswersQuickly();
    void brokenProfilesAreQuiet();
    void loadsFromManyThreadsAtOnce();
    void transparencyKept();
    void replacedFileShowsNewContent();

    void putPictureTriesFileThenFallback_data();
    void putPictureTriesFileThenFallback();
    void loadPictureKeepsOldPictureOnFailure_data();
    void loadPictureKeepsOldPictureOnFailure();
    void clearPictureEmptiesBox();
    void copyPictureReadsNoFile();
    void emptyLoaderRestoresFileLoading();
};

void TestPictures::picturePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << QStringLiteral("/game/img1/") << 0 << QStringLiteral("/game/img1/n0.jpg");
    QTest::newRow("last") << QStringLiteral("/game/img3/") << 9 << QStringLiteral("/game/img3/n9.jpg");
}

void TestPictures::picturePath()
{
    QFETCH(QString, folder);
    QFETCH(int, index);
    QFETCH(QString, expected);
    // The index is passed as a 16-bit integer, the type PicturePath takes.
    QCOMPARE(PicturePath(folder, qint16(index)), expected);
}

void TestPictures::fallbackPictureIsUnderAppDir()
{
    // Trailing separator included, so the expected path is AppDir + "img" + separator + "n.jpg"
    // with no doubled separator.
    Module1::AppDir = QStringLiteral("/opt/game") + QDir::separator();
    QCOMPARE(FallbackPicture(), Module1::AppDir + QStringLiteral("img") + QDir::separator() + QStringLiteral("n.jpg"));
}

void TestPictures::putPicture_data()
{
    QTest::addColumn<MakeFile>("make");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("fallback");

    const QByteArray jpeg = fileJpeg();
    // Filled 32 bits at a time: 4096 bytes are 1024 words.
    QByteArray random(4096, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    random[0] = 'x';   // no picture format starts so

    // Each case is a name, the function that makes img1/n3.jpg (or fails to), and whether the box
    // should end up showing the file.
    QList<std::tuple<QString, MakeFile, bool>> cases = {
        {"present", bytes("n3.jpg", jpeg), true},
        {"missing", [](const QDir&) { return true; }, false},
        {"folder missing", [](const QDir& f) { return QDir(f).removeRecursively(); }, false},
        {"name in capitals", bytes("N3.JPG", jpeg), true},
        {"extension in capitals", bytes("n3.JPG", jpeg), true},
        {"PNG named .jpg", bytes("n3.jpg", encode(noisy(QSize(64, 64), FileColour), "png")), true},
        {"GIF named .jpg", bytes("n3.jpg", gif(FileColour)), true},
        {"progressive", bytes("n3.jpg", progressiveJpeg()), true},
        {"CMYK", bytes("n3.jpg", cmykJpeg(QSize(64, 64), FileColour)), true},
        {"second picture appended",
         bytes("n3.jpg", jpeg + encode(noisy(QSize(64, 64), OtherColour), "jpeg")), true},
        {"empty", bytes("n3.jpg", {}), false},
        {"truncated at 2", bytes("n3.jpg", jpeg.left(2)), false},
        {"truncated in tables", bytes("n3.jpg", jpeg.left(100)), false},
        {"truncated at half", bytes("n3.jpg", jpeg.left(jpeg.size() / 2)), false},
        {"truncated at 90%", bytes("n3.jpg", jpeg.left(jpeg.size() * 9 / 10)), false},
        {"end marker missing", bytes("n3.jpg", jpeg.chopped(2)), false},
        {"last byte missing", bytes("n3.jpg", jpeg.chopped(1)), false},
        {"random bytes", bytes("n3.jpg", random), false},
        {"text", bytes("n3.jpg", QByteArray("not a picture\n").repeated(50)), false},
        {"directory", [](const QDir& f) { return f.mkdir(QStringLiteral("n3.jpg")); }, false},
        {"dangling symlink",
         [](const QDir& f) { return Hostile::makeSymlink(f.filePath("gone.jpg"), f.filePath("n3.jpg")); }, false},
        {"symlink to a picture",
         [jpeg](const QDir& f) {
             // The link target is written first, so the link points at an existing picture.
             return write(f.filePath("real.jpg"), jpeg) && Hostile::makeSymlink(f.filePath("real.jpg"), f.filePath("n3.jpg"));
         },
         true},
        {"FIFO", [](const QDir& f) { return Hostile::makeFifo(f.filePath("n3.jpg")); }, false},
        {"symlink to a device", [](const QDir& f) { return Hostile::makeSymlink("/dev/zero", f.filePath("n3.jpg")); }, false},
        {"65535x65535 header", bytes("n3.jpg", withFrameSize(jpeg, 65535, 65535)), false},
        {"30000x30000 header", bytes("n3.jpg", withFrameSize(jpeg, 30000, 30000)), false},
        {"5000 empty scans",
         bytes("n3.jpg", withEmptyScans(withFrameSize(progressiveJpeg(), 4000, 3000), 5000)), false},
        {"progressive 50-MP header", bytes("n3.jpg", withFrameSize(progressiveJpeg(), 8192, 6144)), false},
        {"PNG too large to decode whole", bytes("n3.jpg", blankPng(5000, 5000)), false},
        {"GIF on a huge screen", bytes("n3.jpg", gif(FileColour, QSize(8000, 4000))), false},

        // Every kind of JPEG a camera, phone or editor writes.
        {"JPEG 4:2:2", bytes("n3.jpg", Encoders::jpeg(noisy(QSize(64, 48), FileColour), {.sampling = 422})), true},
        {"JPEG 4:4:4", bytes("n3.jpg", Encoders::jpeg(noisy(QSize(64, 48), FileColour), {.sampling = 444})), true},
        {"JPEG with restart markers",
         bytes("n3.jpg", Encoders::jpeg(noisy(QSize(64, 48), FileColour), {.restartRows = 1})), true},
        {"arithmetic-coded JPEG",
         bytes("n3.jpg", Encoders::jpeg(noisy(QSize(64, 48), FileColour), {.arithmetic = true})), true},
        {"arithmetic-coded progressive JPEG",
         bytes("n3.jpg", Encoders::jpeg(noisy(QSize(64, 48), FileColour), {.progressive = true, .arithmetic = true})),
         true},
        {"CMYK progressive",
         bytes("n3.jpg", Encoders::jpeg(solid(QSize(64, 48), FileColour), {.progressive = true, .cmyk = true})), true},
        {"progressive 4:4:4 12 MP", bytes("n3.jpg", large(12, {.progressive = true, .sampling = 444})), true},
        {"progressive 24 MP", bytes("n3.jpg", large(24, {.progressive = true})), true},
        // 144 MB of coefficients: more than a decoding thread keeps between decodes.
        {"progressive 4:4:4 24 MP", bytes("n3.jpg", large(24, {.progressive = true, .sampling = 444})), true},
        // Arithmetic coding spends far less than a bit on a block of one colour.
        {"arithmetic-coded progressive 12 MP of one colour",
         bytes("n3.jpg", large(12, {.progressive = true, .arithmetic = true})), true},
        {"200 APP1 segments", bytes("n3.jpg", Encoders::withSegments(jpeg, 0xE1, 200, 100)), true},

        // The other formats phones, browsers and editors save.
        {"WebP lossy", bytes("n3.jpg", formats().webpLossy), true},
        {"WebP lossless", bytes("n3.jpg", formats().webpLossless), true},
        {"WebP animated: first frame", bytes("n3.jpg", formats().webpAnimated), true},
        {"HEIC", bytes("n3.jpg", formats().heic), true},
        {"AVIF", bytes("n3.jpg", formats().avif), true},
        {"TIFF", bytes("n3.jpg", formats().tiff), true},
        {"BMP", bytes("n3.jpg", formats().bmp), true},
        {"GIF animated: first frame", bytes("n3.jpg", formats().gif), true},

        // Each new format broken: cut short, claiming a size far beyond its
        // bytes, or random bytes after a valid header.
        {"WebP truncated", bytes("n3.jpg", formats().webpLossy.left(formats().webpLossy.size() / 2)), false},
        {"WebP claiming 16383x16383",
         bytes("n3.jpg", webpClaiming(formats().webpLossy, 16383, 16383)), false},
        {"WebP lossless claiming 16384x16384",
         bytes("n3.jpg", patchedAfter(formats().webpLossless, "VP8L", 5, QByteArray("\xFF\xFF\xFF\x0F", 4))), false},
        {"WebP lossless garbage after header", bytes("n3.jpg", garbageAfter(formats().webpLossless, 25)), false},
        {"WebP animated truncated", bytes("n3.jpg", formats().webpAnimated.left(formats().webpAnimated.size() - 20)),
         false},
        {"HEIC truncated", bytes("n3.jpg", formats().heic.left(formats().heic.size() / 2)), false},
        {"HEIC claiming 16000x16000", bytes("n3.jpg", heifClaiming(formats().heic, 16000, 16000)),
         false},
        {"HEIC claiming 4000x3000", bytes("n3.jpg", heifClaiming(formats().heic, 4000, 3000)),
         false},
        {"HEIC garbage after header",
         bytes("n3.jpg", garbageAfter(formats().heic, formats().heic.indexOf("mdat") + 4)), false},
        {"AVIF truncated", bytes("n3.jpg", formats().avif.left(formats().avif.size() / 2)), false},
        {"AVIF claiming 4000x3000", bytes("n3.jpg", heifClaiming(formats().avif, 4000, 3000)), false},
        {"AVIF claiming 16000x16000", bytes("n3.jpg", heifClaiming(formats().avif, 16000, 16000)),
         false},
        {"AVIF garbage after header",
         bytes("n3.jpg", garbageAfter(formats().avif, formats().avif.indexOf("mdat") + 4)), false},
        {"TIFF truncated", bytes("n3.jpg", formats().tiff.left(formats().tiff.size() / 2)), false},
        {"TIFF claiming 60000x60000",
         bytes("n3.jpg", tiffClaiming(formats().tiff, 60000)), false},
        {"TIFF garbage after header", bytes("n3.jpg", garbageAfter(formats().tiff, 8)), false},
        {"BMP truncated", bytes("n3.jpg", formats().bmp.left(formats().bmp.size() / 2)), false},
        {"BMP claiming 30000x30000", bytes("n3.jpg", patchedAfter(formats().bmp, "BM", 16, le16Pair(30000, 0) + le16Pair(30000, 0))),
         false},
        {"BMP garbage after header", bytes("n3.jpg", garbageAfter(formats().bmp, 14)), false},
        // Sides whose product overflows 64 bits once multiplied by the row size.
        {"PNG claiming 4026531840x4026531840",
         bytes("n3.jpg", patchedAfter(blankPng(8, 8), "IHDR", 0, be32Pair(0xF0000000u, 0xF0000000u))), false},
        {"BMP claiming 2147483647x2147483647",
         bytes("n3.jpg", patchedAfter(formats().bmp, "BM", 16, QByteArray("\xFF\xFF\xFF\x7F\xFF\xFF\xFF\x7F", 8))),
         false},
        {"GIF truncated", bytes("n3.jpg", formats().gif.left(40)), false},
        {"GIF garbage after header", bytes("n3.jpg", garbageAfter(formats().gif, 13)), false},
    };
    // Each case runs twice, with and without img/n.jpg. That checks both the stand-by picture and
    // the empty box after a failure.
    for (const auto& [name, make, loads] : cases) {
        QTest::addRow("%s, fallback", qPrintable(name)) << make << loads << true;
        QTest::addRow("%s, no fallback", qPrintable(name)) << make << loads << false;
    }
}

// The file img1/n3.jpg made as the row says; the box shows the file, the
// stand-by picture or nothing.
void TestPictures::putPicture()
{
    QFETCH(MakeFile, make);
    QFETCH(bool, loads);
    QFETCH(bool, fallback);
    Game game;
    // The stand-by picture lives in img/, so the "folder missing" case, which removes only img1,
    // leaves it in place.
    if (fallback)
        QVERIFY(write(game.file("img/n.jpg"), encode(noisy(QSize(64, 64), FallbackColour), "jpeg")));
    QVERIFY(make(QDir(game.file("img1"))));

    FakePictureHolder box(QSize(97, 97));
    // The box starts with the other colour. No row expects "other", so every outcome must replace
    // or clear the old picture.
    box.setPicture(noisy(QSize(97, 97), OtherColour));
    const bool result = PutPicture(box, PicturePath(Module1::FolderPath(1), 3));

    // A failed file shows the stand-by picture when one was written, and an empty box otherwise.
    QCOMPARE(seen(box.picture()), loads ? "file" : fallback ? "fallback" : "empty");
    QCOMPARE(result, loads);
    // Whatever the file's own size (e.g. 5000x5000 or 64x48), a shown picture comes out at the
    // box's 97x97.
    if (!box.picture().isNull())
        QCOMPARE(box.picture().size(), QSize(97, 97));
}

void TestPictures::caseVariants_data()
{
    // A name ending in "/" is made as a folder rather than a file.
    QTest::addColumn<QStringList>("files");   // made in this order: file colour, then other colour
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact name wins") << QStringList{"n3.jpg", "N3.JPG"} << "file";
    QTest::newRow("first in code-unit order") << QStringList{"N3.jpg", "n3.JPG"} << "file";
    // 'N' (0x4E) sorts before 'n' (0x6E), so "N3.JPG" comes first although it was written second,
    // in the other colour.
    QTest::newRow("first in code-unit order, made last") << QStringList{"n3.Jpg", "N3.JPG"} << "other";
    QTest::newRow("folder of that name skipped") << QStringList{"n3.JPG", "N3.jpg/"} << "file";
}

void TestPictures::caseVariants()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    Game game;
    // File i gets colour i, so rows hold at most two names.
    const QColor colours[] = {FileColour, OtherColour};
    for (int i = 0; i < files.size(); ++i) {
        const QString path = game.file(QStringLiteral("img1/") + files[i]);
        if (path.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(write(path, encode(noisy(QSize(32, 32), colours[i]), "jpeg")));
    }
    const QString path = PicturePath(Module1::FolderPath(1), 3);
    // The second round must give the same answer as the first, so the choice does not depend on an
    // earlier lookup.
    for (int round = 0; round < 2; ++round)
        QCOMPARE(seen(LoadPictureFile(path, QSize(40, 40))), expected);
}

void TestPictures::jpegScale_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("denominator");
    QTest::newRow("12 MP, big box: 500x375 is close enough") << QSize(4000, 3000) << QSize(543, 543) << 8;
    QTest::newRow("12 MP, big box at 1.25 scale") << QSize(4000, 3000) << QSize(679, 679) << 4;
    QTest::newRow("12 MP, small box") << QSize(4000, 3000) << QSize(40, 40) << 8;
    QTest::newRow("2 MP: 1/4 would stretch 1.8x") << QSize(1632, 1224) << QSize(543, 543) << 2;
    QTest::newRow("0.3 MP: whole") << QSize(640, 480) << QSize(543, 543) << 1;
    QTest::newRow("panorama: whole is too many pixels") << QSize(60000, 300) << QSize(543, 543) << 2;
    // A denominator of 0 is the answer these rows expect when even the smallest scale is too
    // large.
    QTest::newRow("too many pixels even at 1/8") << QSize(65500, 65500) << QSize(543, 543) << 0;
}

// The decode scale keeps the box sharp without decoding more than needed.
void TestPictures::jpegScale()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(int, denominator);
    // The limit 4000*3000 is 12,000,000 pixels. The panorama has 18,000,000 whole, and 4,500,000
    // at 1/2 (30000x150). 65500x65500 at 1/8 is still about 67,000,000.
    QCOMPARE(JpegScaleDenominator(picture, box, 4000 * 3000), denominator);
}

void TestPictures::exifOrientation_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("redAt");     // where the stored top-left quadrant shows
    QTest::addColumn<QString>("greenAt");   // where the stored top-right quadrant shows
    // Each orientation maps the stored top-left (file colour) and top-right (other colour)
    // quadrants to where the row expects them. For example, 6 puts them at top right and bottom
    // right.
    const QList<std::tuple<int, QString, QString>> turns = {
        {1, "TL", "TR"}, {2, "TR", "TL"}, {3, "BR", "BL"}, {4, "BL", "BR"},
        {5, "TL", "BL"}, {6, "TR", "BR"}, {7, "BR", "TR"}, {8, "BL", "TL"},
    };
    for (const auto& [orientation, red, green] : turns) {
        // A square box and a portrait one, so turns that swap the sides are checked with both
        // aspect ratios.
        for (const QSize size : {QSize(100, 100), QSize(60, 90)}) {
            QTest::addRow("%d in %dx%d", orientation, size.width(), size.height())
                << orientation << size << red << green;
        }
    }
}

// A landscape-stored phone photo with its EXIF turn: the box shows it the
// way the camera was held, also when the reader decodes it scaled.
void TestPictures::exifOrientation()
{
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(QString, redAt);
    QFETCH(QString, greenAt);
    // The 1024x768 landscape file is encoded once; each row only adds its own EXIF segment.
    static const QByteArray stored =
        encode(quadrants(QSize(1024, 768), FileColour, OtherColour, FallbackColour, Qt::gray), "jpeg");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n0.jpg"));
    QVERIFY(write(path, withExifOrientation(stored, orientation)));

    const QImage picture = LoadPictureFile(path, size);

    // The box size holds for every orientation, including those that swap width and height.
    QCOMPARE(picture.size(), size);
    QVERIFY2(near(at(picture, redAt), FileColour), qPrintable(at(picture, redAt).name()));
    QVERIFY2(near(at(picture, greenAt), OtherColour), qPrintable(at(picture, greenAt).name()));
}

void TestPictures::decodesAtBoxSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::newRow("12 MP in 543") << QSize(4000, 3000) << QSize(543, 543);
    QTest::newRow("12 MP in 40") << QSize(4000, 3000) << QSize(40, 40);
    QTest::newRow("12 MP in 543 at 1.25 scale") << QSize(4000, 3000) << QSize(679, 679);
    QTest::newRow("12 MP portrait in 543") << QSize(3000, 4000) << QSize(543, 543);
    // Whole, this would need 200 MB and fail under the reader's 128 MB limit.
    QTest::newRow("50 MP in 543") << QSize(8192, 6144) << QSize(543, 543);
    QTest::newRow("sides no multiple of 8") << QSize(4001, 2999) << QSize(97, 97);
    QTest::newRow("small picture stretched up") << QSize(320, 240) << QSize(543, 543);
    for (const int side : {33, 49, 61, 97})
        QTest::addRow("1024x768 in %d", side) << QSize(1024, 768) << QSize(side, side);
    QTest::newRow("non-square box") << QSize(1024, 768) << QSize(120, 80);
}

void TestPictures::decodesAtBoxSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    // Files are cached by picture size, so the 1024x768 rows share one encode.
    static QMap<QString, QByteArray> made;
    const QString key = QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
    if (!made.contains(key))
        made[key] = encode(quadrants(picture, FileColour, OtherColour, FallbackColour, Qt::gray), "jpeg");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n1.jpg"));
    QVERIFY(write(path, made[key]));

    const QImage image = LoadPictureFile(path, box);

    // The result has exactly the box's size and the RGB32 format, even when the picture is smaller
    // than the box and is stretched up.
    QCOMPARE(image.size(), box);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QVERIFY(near(at(image, "TL"), FileColour));
    QVERIFY(near(at(image, "TR"), OtherColour));
    QVERIFY(near(at(image, "BL"), FallbackColour));
    QVERIFY(near(at(image, "BR"), Qt::gray));
}

void TestPictures::uprightInEveryFormat_data()
{
    QTest::addColumn<QByteArray>("file");
    const QImage upright = fourColours(QSize(96, 64));
    // Orientations 1, 3, 5, 6 and 8 cover no turn, half turn, transpose and both quarter turns.
    // AVIF adds 6 and the mirror 2.
    for (const int orientation : {1, 3, 5, 6, 8}) {
        QTest::addRow("HEIC %d", orientation)
            << Encoders::heif(upright, Encoders::HeifCodec::Hevc, orientation, {}, 0, 90);
        QTest::addRow("TIFF %d", orientation) << Encoders::tiff(upright, orientation);
    }
    QTest::newRow("AVIF 6") << Encoders::heif(upright, Encoders::HeifCodec::Av1, 6, {}, 0, 90);
    QTest::newRow("AVIF 2") << Encoders::heif(upright, Encoders::HeifCodec::Av1, 2, {}, 0, 90);
}

// Each format's own turn (HEIF's irot/imir, TIFF's tag) shows the picture
// the way it was taken.
void TestPictures::uprightInEveryFormat()
{
    QFETCH(QByteArray, file);
    // An empty file means the encoder could not make this format.
    QVERIFY(!file.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n0.jpg"));
    QVERIFY(write(path, file));

    // The 90x60 box has the 3:2 shape of the 96x64 picture, so each quadrant stays where it was
    // taken.
    const QImage picture = LoadPictureFile(path, QSize(90, 60));

    QCOMPARE(picture.size(), QSize(90, 60));
    QVERIFY2(near(at(picture, "TL"), FileColour), qPrintable(at(picture, "TL").name()));
    QVERIFY2(near(at(picture, "TR"), OtherColour), qPrintable(at(picture, "TR").name()));
    QVERIFY2(near(at(picture, "BL"), FallbackColour), qPrintable(at(picture, "BL").name()));
}

void TestPictures::heifThumbnailOnlyWhenItFits_data()
{
    QTest::addColumn<QSize>("thumbnailShape");   // scaled to fit 64 pixels
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QString>("expected");
    QTest::newRow("small box: thumbnail") << QSize(320, 240) << QSize(40, 40) << "other";
    QTest::newRow("box stretches it 1.5x: thumbnail") << QSize(320, 240) << QSize(96, 72) << "other";
    QTest::newRow("larger box: the picture") << QSize(320, 240) << QSize(97, 97) << "file";
    // A 1:1 thumbnail of a 4:3 picture does not have its shape, so the row expects the main
    // picture even in a small box.
    QTest::newRow("square thumbnail of a 4:3 picture: the picture") << QSize(240, 240) << QSize(40, 40) << "file";
}

// A thumbnail of another colour tells which one was decoded.
void TestPictures::heifThumbnailOnlyWhenItFits()
{
    QFETCH(QSize, thumbnailShape);
    QFETCH(QSize, box);
    QFETCH(QString, expected);
    // Fit to 64, a 320x240 thumbnail becomes 64x48 and a 240x240 one 64x64. So the 96x72 box
    // stretches the first 1.5x, and 97x97 goes beyond that.
    const QByteArray file = Encoders::heif(solid(QSize(320, 240), FileColour), Encoders::HeifCodec::Hevc, 1,
                                           solid(thumbnailShape, OtherColour), 64);
    // "thmb" is HEIF's thumbnail reference. Without it, every row would decode the main picture
    // and the test would prove nothing.
    QVERIFY(file.contains("thmb"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n0.jpg"));
    QVERIFY(write(path, file));
    QCOMPARE(seen(LoadPictureFile(path, box)), expected);
}

void TestPictures::greyJpeg()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n0.jpg"));
    QVERIFY(write(path, Encoders::jpeg(solid(QSize(64, 48), QColor(200, 200, 200)), {.progressive = true, .grey = true})));
    const QImage picture = LoadPictureFile(path, QSize(40, 40));
    QVERIFY(!picture.isNull());
    // The centre of the 40x40 result must keep the grey's level on all three channels.
    QVERIFY(near(picture.pixelColor(20, 20), QColor(200, 200, 200)));
}

// The loader's JPEG decode, whatever scans it leaves out, gives exactly the
// pixels of libjpeg's own scaled decode of the whole file (djpeg).
void TestPictures::scaledJpegAsLibjpegDecodesIt_data()
{
    QTest::addColumn<Encoders::JpegOptions>("options");
    QTest::addColumn<QSize>("box");
    const QSize eighth(200, 150);   // 1/8 of the 1603x1201 picture
    QTest::newRow("progressive 4:2:0 at 1/8") << Encoders::JpegOptions {.progressive = true} << eighth;
    QTest::newRow("progressive 4:2:2 at 1/8") << Encoders::JpegOptions {.progressive = true, .sampling = 422} << eighth;
    QTest::newRow("progressive 4:4:4 at 1/8") << Encoders::JpegOptions {.progressive = true, .sampling = 444} << eighth;
    QTest::newRow("progressive grey at 1/8") << Encoders::JpegOptions {.progressive = true, .grey = true} << eighth;
    QTest::newRow("progressive arithmetic at 1/8")
        << Encoders::JpegOptions {.progressive = true, .arithmetic = true} << eighth;
    QTest::newRow("progressive with restarts at 1/8")
        << Encoders::JpegOptions {.progressive = true, .restartRows = 3} << eighth;
    QTest::newRow("progressive 4:2:0 at 1/4") << Encoders::JpegOptions {.progressive = true} << QSize(400, 300);
    QTest::newRow("progressive 4:4:4 at 1/2")
        << Encoders::JpegOptions {.progressive = true, .sampling = 444} << QSize(800, 600);
    QTest::newRow("baseline 4:2:0 at 1/8") << Encoders::JpegOptions {} << eighth;
}

void TestPictures::scaledJpegAsLibjpegDecodesIt()
{
    QFETCH(Encoders::JpegOptions, options);
    QFETCH(QSize, box);
    // Sides 1603 and 1201 are no multiple of 8 or 16, so partial blocks at the right and bottom
    // edges are exercised.
    const QSize size(1603, 1201);
    const QByteArray file = Encoders::jpeg(noisy(size, FileColour), options);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n0.jpg"));
    QVERIFY(write(path, file));
    // A limit of 1 << 30 (1,073,741,824 pixels) is far above this picture's 1,925,203 pixels, so
    // only the box decides the scale given to djpeg.
    const int denominator = JpegScaleDenominator(size, box, 1 << 30);
    QProcess djpeg;
    djpeg.start(QStringLiteral("djpeg"), {QStringLiteral("-scale"), QStringLiteral("1/%1").arg(denominator), path});
    QVERIFY2(djpeg.waitForFinished(10000) && djpeg.exitCode() == 0, "djpeg (libjpeg-turbo-progs) must run");
    // djpeg writes a PPM to standard output, which QImage reads.
    const QImage expected = QImage::fromData(djpeg.readAllStandardOutput()).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!expected.isNull());

    const QImage picture = DecodeJpeg(file, box);

    QCOMPARE(picture.size(), expected.size());
    // The pixels must match exactly, not merely within the colour tolerance used elsewhere.
    QVERIFY(picture.convertToFormat(QImage::Format_RGB32) == expected);
}

void TestPictures::acScansLeftOutByComponent()
{
    // libjpeg's simple progression: 10 scans, 4 of them AC scans of the luma
    // (component 1) and 2 for each chroma component.
    const QByteArray file = Encoders::jpeg(noisy(QSize(640, 480), FileColour), {.progressive = true});
    const JpegLayout whole = ScanJpeg(file);
    QCOMPARE(whole.scans, 10);
    // Bits are indexed by component id: 1 is luma, 2 and 3 are chroma.
    std::bitset<256> luma;
    luma.set(1);
    std::bitset<256> all;
    all.set(1).set(2).set(3);

    const JpegLayout withoutLuma = ScanJpeg(JpegWithoutAcScans(file, luma));
    const JpegLayout dcOnly = ScanJpeg(JpegWithoutAcScans(file, all));

    QVERIFY(withoutLuma.complete && dcOnly.complete);
    // Dropping the 4 luma AC scans leaves 10 - 4 = 6. Dropping every AC scan leaves 10 - 4 - 2 - 2
    // = 2.
    QCOMPARE(withoutLuma.scans, 6);
    QCOMPARE(dcOnly.scans, 2);   // the first DC scan and its refinement
    QVERIFY(dcOnly.entropyBytes < withoutLuma.entropyBytes && withoutLuma.entropyBytes < whole.entropyBytes);
    // With no component selected, the file comes back byte for byte.
    QCOMPARE(JpegWithoutAcScans(file, {}), file);
}

void TestPictures::hostileAnswersQuickly_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray jpeg = fileJpeg();
    // 65,536 segments of 2 bytes each put many marker headers ahead of the image data.
    QTest::newRow("64k tiny COM segments") << Encoders::withSegments(jpeg, 0xFE, 65536, 2);
    QTest::newRow("64k tiny APP1 segments") << Encoders::withSegments(jpeg, 0xE1, 65536, 2);
    // 65533 bytes of payload plus 2 length bytes is 65535, the largest length a segment can state.
    // 1000 of them add about 65.5 MB.
    QTest::newRow("1,000 APP2 segments of 64 KB") << Encoders::withSegments(jpeg, 0xE2, 1000, 65533);
    QTest::newRow("12-MP 16-bit PNG") << Encoders::solidPng(QSize(4000, 3000), 16, FileColour);
}

// Files that once held the screen for seconds get the stand-by picture.
// Their time is measured by bench_decode; the bound here only catches a
// return to seconds.
void TestPictures::hostileAnswersQuickly()
{
    QFETCH(QByteArray, file);
    Game game;
    // The stand-by picture makes a fast refusal visible as "fallback" rather than an empty box.
    QVERIFY(write(game.file("img/n.jpg"), encode(noisy(QSize(64, 64), FallbackColour), "jpeg")));
    QVERIFY(write(game.file("img1/n3.jpg"), file));
    FakePictureHolder box(QSize(97, 97));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!PutPicture(box, PicturePath(Module1::FolderPath(1), 3)));
    // Measured around the whole PutPicture, including reading the stand-by picture; the bound is 5
    // seconds.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(seen(box.picture()), "fallback");
}

namespace {
// A Qt message handler is a plain function with no context, so the messages are gathered in a
// file-level list.
QStringList messages;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    messages << text;
}
} // namespace

// A broken colour profile changes nothing on screen: it is dropped without
// a log line at every load.
void TestPictures::brokenProfilesAreQuiet()
{
    QTemporaryDir dir;
    const QString jpegPath = dir.filePath(QStringLiteral("n0.jpg"));
    const QString pngPath = dir.filePath(QStringLiteral("n1.jpg"));
    // Three APP2 segments of 200 bytes, the segment type where JPEG keeps colour profiles.
    QVERIFY(write(jpegPath, Encoders::withSegments(fileJpeg(), 0xE2, 3, 200)));
    QByteArray png = encode(noisy(QSize(32, 32), FileColour), "png");
    // An iCCP chunk whose profile is no profile, right after the header.
    const QByteArray profile = QByteArray("icc\0\0", 5) + qCompress(QByteArray(300, 'x')).mid(4);
    QByteArray chunk;
    // The chunk length is 4 bytes big-endian with the top two zero, so the profile must stay under
    // 65536 bytes.
    chunk.append(char(0)).append(char(0)).append(char(profile.size() >> 8)).append(char(profile.size()));
    chunk.append("iCCP").append(profile).append(QByteArray(4, '\0'));   // checksum unchecked by the reader
    // 33 is the 8-byte signature plus the IHDR chunk (4 length + 4 type + 13 data + 4 CRC), so
    // iCCP lands directly after the header.
    png.insert(33, chunk);
    QVERIFY(write(pngPath, png));

    messages.clear();
    // The previous handler is restored before any comparison, so a failing QCOMPARE reports
    // through it rather than into the list.
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    const QString jpegSeen = seen(LoadPictureFile(jpegPath, QSize(40, 40)));
    const QString pngSeen = seen(LoadPictureFile(pngPath, QSize(40, 40)));
    qInstallMessageHandler(previous);
    QCOMPARE(jpegSeen, "file");
    QCOMPARE(pngSeen, "file");
    QCOMPARE(messages, QStringList());
}

// Pictures may be decoded ahead on worker threads: every decoder gives each
// thread its own right answer.
void TestPictures::loadsFromManyThreadsAtOnce()
{
    QTemporaryDir dir;
    // Ten files, one per decoder, written under .jpg names so that the content decides the format.
    const QList<QByteArray> files = {fileJpeg(), progressiveJpeg(), formats().webpLossy, formats().webpAnimated,
                                     formats().heic, formats().avif, formats().tiff, formats().bmp, formats().gif,
                                     encode(noisy(QSize(32, 32), FileColour), "png")};
    QStringList paths;
    for (int i = 0; i < files.size(); ++i) {
        paths << dir.filePath(QStringLiteral("n%1.jpg").arg(i));
        QVERIFY(write(paths.last(), files[i]));
    }
    std::atomic<int> wrong {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads start at different files ((i + t) % 10) and ask for different widths
        // (49..52), so they hit different decoders and sizes at the same moment. Three rounds each
        // make 120 loads.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (int i = 0; i < paths.size(); ++i)
                    if (seen(LoadPictureFile(paths[(i + t) % paths.size()], QSize(49 + t, 49))) != QLatin1String("file"))
                        ++wrong;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(wrong.load(), 0);
}

void TestPictures::transparencyKept()
{
    QImage source(40, 40, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n2.jpg"));
    QVERIFY(write(path, encode(source, "png")));

    const QImage image = LoadPictureFile(path, QSize(61, 61));

    // A picture with alpha comes back premultiplied, and a fully transparent pixel keeps alpha 0
    // after scaling to 61x61.
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(qAlpha(image.pixel(30, 30)), 0);
}

// No cache: every load reads the file as it is now.
void TestPictures::replacedFileShowsNewContent()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n4.jpg"));
    QVERIFY(write(path, fileJpeg()));
    QCOMPARE(seen(LoadPictureFile(path, QSize(49, 49))), "file");

    // The same path is overwritten in place, so the file keeps its name with new content.
    QVERIFY(write(path, encode(noisy(QSize(64, 64), OtherColour), "jpeg")));
    QCOMPARE(seen(LoadPictureFile(path, QSize(49, 49))), "other");

    // The rename gives the path a new file, not a rewritten one.
    const QString replacement = dir.filePath(QStringLiteral("new.jpg"));
    QVERIFY(write(replacement, encode(noisy(QSize(64, 64), FallbackColour), "jpeg")));
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(replacement, path));
    QCOMPARE(seen(LoadPictureFile(path, QSize(49, 49))), "fallback");
}

void TestPictures::putPictureTriesFileThenFallback_data()
{
    QTest::addColumn<bool>("fileLoads");
    QTest::addColumn<bool>("fallbackLoads");
    // The number of loader calls: 1 when the file loads, 2 when the stand-by picture is also
    // tried.
    QTest::addColumn<int>("loads");
    QTest::addColumn<QString>("shown");
    QTest::newRow("file") << true << true << 1 << "file";
    QTest::newRow("fallback") << false << true << 2 << "fallback";
    QTest::newRow("neither") << false << false << 2 << "empty";
}

void TestPictures::putPictureTriesFileThenFallback()
{
    QFETCH(bool, fileLoads);
    QFETCH(bool, fallbackLoads);
    QFETCH(int, loads);
    QFETCH(QString, shown);
    // No files exist here: the fake loader answers for both paths, and AppDir only decides
    // FallbackPicture's path.
    Module1::AppDir = QStringLiteral("/game/");
    const QString file = QStringLiteral("/game/img2/n5.jpg");
    QStringList paths;
    QList<QSize> sizes;
    SetPictureLoader([&](const QString& path, QSize size) {
        paths << path;
        sizes << size;
        const bool ok = path == file ? fileLoads : fallbackLoads;
        // The 2x2 result still counts as a load; only a null image counts as a failure.
        return ok ? noisy(QSize(2, 2), path == file ? FileColour : FallbackColour) : QImage();
    });
    FakePictureHolder box(QSize(61, 61));
    box.setPicture(noisy(QSize(2, 2), OtherColour));

    QCOMPARE(PutPicture(box, file), fileLoads);

    QCOMPARE(seen(box.picture()), shown);
    // mid(0, loads) keeps only the file path when the file loads, and both paths, in that order,
    // otherwise.
    QCOMPARE(paths, (QStringList{file, FallbackPicture()}.mid(0, loads)));
    // Every call asks for the box's 61x61, including the stand-by picture.
    QCOMPARE(sizes, QList<QSize>(loads, QSize(61, 61)));
}

void TestPictures::loadPictureKeepsOldPictureOnFailure_data()
{
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("shown");
    QTest::newRow("loads") << true << "file";
    QTest::newRow("fails") << false << "other";
}

void TestPictures::loadPictureKeepsOldPictureOnFailure()
{
    QFETCH(bool, loads);
    QFETCH(QString, shown);
    int calls = 0;
    SetPictureLoader([&](const QString&, QSize) {
        ++calls;
        return loads ? noisy(QSize(2, 2), FileColour) : QImage();
    });
    FakePictureHolder box(QSize(33, 33));
    box.setPicture(noisy(QSize(2, 2), OtherColour));

    QCOMPARE(LoadPicture(box, QStringLiteral("/game/img1/n1.jpg")), loads);

    QCOMPARE(seen(box.picture()), shown);
    // LoadPicture alone makes one attempt and leaves the old picture when it fails.
    QCOMPARE(calls, 1);   // no stand-by picture tried
}

void TestPictures::clearPictureEmptiesBox()
{
    FakePictureHolder box;
    box.setPicture(noisy(QSize(2, 2), FileColour));
    ClearPicture(box);
    QVERIFY(box.picture().isNull());
}

void TestPictures::copyPictureReadsNoFile()
{
    int calls = 0;
    SetPictureLoader([&](const QString&, QSize) {
        ++calls;
        return QImage();
    });
    FakePictureHolder from(QSize(543, 543));
    FakePictureHolder to(QSize(97, 97));
    from.setPicture(noisy(QSize(8, 8), FileColour));

    CopyPicture(to, from);
    // QImage equality compares the pixels. The 8x8 picture moves into the 97x97 box unscaled, and
    // the loader is never called.
    QCOMPARE(to.picture(), from.picture());

    FakePictureHolder empty;
    // Copying from an empty box empties the target instead of keeping its old picture.
    CopyPicture(to, empty);
    QVERIFY(to.picture().isNull());
    QCOMPARE(calls, 0);
}

void TestPictures::emptyLoaderRestoresFileLoading()
{
    Game game;
    QVERIFY(write(game.file("img1/n7.jpg"), fileJpeg()));
    SetPictureLoader([](const QString&, QSize) { return QImage(); });
    // An empty loader means "no override": PutPicture reads the real file again, not through the
    // nothing-returning loader just set.
    SetPictureLoader({});
    FakePictureHolder box(QSize(40, 40));
    QVERIFY(PutPicture(box, PicturePath(Module1::FolderPath(1), 7)));
    QCOMPARE(seen(box.picture()), "file");
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
