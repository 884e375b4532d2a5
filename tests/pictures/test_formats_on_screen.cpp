// Real windows on a real X server: a game folder whose pictures are each in
// another format (all named n<i>.jpg, as users rename them); the
// settings previews, the slot screen's thumbnails and its large picture
// after a play show each picture's own colour, read back from the screen.
#include "GameSession.h"
#include "PictureEncoders.h"
#include "PictureFixtures.h"
#include "WindowShot.h"
#include "app/PictureCounts.h"

#include <QDir>
#include <QScreen>
#include <QTest>
#include <functional>
#include <iterator>

using namespace Module1;

namespace {

bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= 45;
}

QImage solid(const QColor& colour)
{
    return Fixtures::solid({96, 64}, colour);
}

// The format of img1/n<i>.jpg, and its bytes in that picture's colour; the
// formats repeat when the folder holds more pictures than there are formats.
constexpr const char* FormatNames[] = {"JPEG progressive CMYK", "WebP lossy", "WebP animated", "HEIC turned",
                                       "AVIF", "TIFF", "BMP", "GIF animated", "PNG", "JPEG arithmetic"};
constexpr int Formats = int(std::size(FormatNames));
static_assert(PicturesPerFolder >= Formats, "every format on one picture at least");

QString formatName(int i)
{
    return QString::fromLatin1(FormatNames[i % Formats]);
}

QByteArray fileFor(int i, const QColor& c)
{
    using namespace Encoders;
    switch (i % Formats) {
    case 0: return jpeg(solid(c), {.progressive = true, .cmyk = true});
    case 1: return webp(solid(c));
    case 2: return animatedWebp({solid(c), solid(Qt::black)});
    case 3: return heif(solid(c), HeifCodec::Hevc, 6);
    case 4: return heif(solid(c), HeifCodec::Av1);
    case 5: return tiff(solid(c), 8);
    case 6: return Fixtures::encode(solid(c), "BMP");
    case 7: return animatedGif({c, Qt::black}, {96, 64});
    case 8: return solidPng({96, 64}, 8, c);
    default: return jpeg(solid(c), {.arithmetic = true});
    }
}

QColor centreOf(const QImage& shot, QWidget* window, QWidget* box)
{
    const QPoint centre = box->mapTo(window, box->rect().center());
    return shot.pixelColor(centre);
}

// The first of the boxes that does not show its picture's colour, told
// as "<what> <i> (<format>): saw <colour>, expected <colour>"; empty when all do.
QString wrongBox(const QImage& shot, QWidget* window, const std::function<QWidget*(int)>& box, const char* what)
{
    for (int i = 0; i < PicturesPerFolder; ++i) {
        const QColor seen = centreOf(shot, window, box(i));
        if (!near(seen, GameFolder::colour(1, i)))
            return QStringLiteral("%1 %2 (%3): saw %4, expected %5")
                .arg(QLatin1String(what)).arg(i).arg(formatName(i), seen.name(), GameFolder::colour(1, i).name());
    }
    return {};
}

} // namespace

class TestFormatsOnScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyFormatShowsItsColour();
};

void TestFormatsOnScreen::initTestCase()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("needs a real X server (run through scripts/with-xvfb)");
}

void TestFormatsOnScreen::everyFormatShowsItsColour()
{
    GameSession game;
    for (int i = 0; i < PicturesPerFolder; ++i) {
        const QByteArray bytes = fileFor(i, GameFolder::colour(1, i));
        QVERIFY2(!bytes.isEmpty(), qPrintable(formatName(i)));
        QVERIFY(Fixtures::write(game.folder.file(QStringLiteral("img1/n%1.jpg").arg(i)), bytes));
    }
    Screens::destroyAll();
    StartUp(game.folder.path());
    QDir().mkpath(POKO_SCREENSHOT_DIR);

    game.click(game.menu().Command3);
    SettingsForm& settings = game.settings();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    const QImage settingsShot = grab(&settings);
    settingsShot.save(QStringLiteral(POKO_SCREENSHOT_DIR "/formats-settings.png"));
    const QString wrongPreview = wrongBox(settingsShot, &settings, [&](int i) { return &settings.Image1(i); }, "preview");
    QVERIFY2(wrongPreview.isEmpty(), qPrintable(wrongPreview));

    game.click(settings.Command1);
    SlotForm& slot = game.slot();
    QVERIFY(QTest::qWaitForWindowExposed(&slot));
    slot.Command1_Click();
    for (int i = 0; i < 4; ++i)
        slot.Timer1_Timer();
    slot.Command2_Click();
    for (int i = 0; i < CountdownSteps; ++i)
        slot.Timer1_Timer();
    const QImage slotShot = grab(&slot);
    slotShot.save(QStringLiteral(POKO_SCREENSHOT_DIR "/formats-slot.png"));
    const QString wrongThumbnail = wrongBox(slotShot, &slot, [&](int i) { return &slot.Image2(i); }, "thumbnail");
    QVERIFY2(wrongThumbnail.isEmpty(), qPrintable(wrongThumbnail));
    const QColor large = centreOf(slotShot, &slot, slot.Image1);
    QVERIFY2(near(large, GameFolder::colour(1, TargetIndex)),
             qPrintable(QStringLiteral("large picture (%1): saw %2").arg(formatName(TargetIndex), large.name())));
}

QTEST_MAIN(TestFormatsOnScreen)
#include "test_formats_on_screen.moc"
