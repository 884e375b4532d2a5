// Real windows on a real X server: what the player sees after a finished
// play, checked pixel by pixel at sample points, and screenshots of the
// three screens with the shipped pictures for the README.
#include "GameSession.h"
#include "PlayToEnd.h"
#include "WindowShot.h"
#include "forms/Twips.h"
#include "forms/VbColor.h"

#include <QDir>
#include <QScreen>
#include <QTest>

using namespace Module1;

namespace {

// The positions are given in twips and converted to pixels with forms::px before the pixel is
// read.
QColor at(const QImage& shot, int xTwips, int yTwips)
{
    return shot.pixelColor(forms::px(xTwips), forms::px(yTwips));
}

// Adds up the absolute differences of the three channels, so (10,10,10) against (20,20,20) gives
// 30 and passes at the default tolerance.
bool near(const QColor& a, const QColor& b, int tolerance = 30)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestScreenshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void slotAfterFinishedPlay();
    void screensForTheReadme();
};

void TestScreenshots::initTestCase()
{
    // Skipping in initTestCase skips every test here, because grabbing needs a real X server.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("needs a real X server (run through scripts/with-xvfb)");
}

void TestScreenshots::slotAfterFinishedPlay()
{
    GameSession game;
    game.click(game.menu().Command1);
    SlotForm& slot = game.slot();
    // The window must be exposed before grab() so that the shot holds drawn pixels.
    QVERIFY(QTest::qWaitForWindowExposed(&slot));
    // Choosing top-row picture 6 is what puts colour (2, 6) into the corner samples below.
    game.click(&slot.Image5(6));
    playToEnd(slot, 4);
    const QImage shot = grab(&slot);
    QCOMPARE(shot.size(), QSize(970, 710));
    struct Sample {
        const char* what;
        int x, y;
        QColor colour;
    };
    // Each entry is a twips position and the colour expected there; the +450 and +300 offsets move
    // a sample from a box's corner into its inside.
    const Sample samples[] = {
        {"large picture shows the target", 7200, 5400, GameFolder::colour(1, TargetIndex)},
        {"top-left corner", 3480, 2160, GameFolder::colour(2, 6)},
        {"bottom-right corner", 10920, 9360, GameFolder::colour(2, 6)},
        {"thumbnail 3", 1050, 4800 + 450, GameFolder::colour(1, 3)},
        {"thumbnail 9", 13410, 6000 + 450, GameFolder::colour(1, 9)},
        {"top row 6", 11520 + 300, 240 + 300, GameFolder::colour(2, 6)},
        {"window background", 2100, 900, forms::vbColor(0x00CCFFFF)},
        {"panel behind the thumbnails", 420, 1400, forms::vbColor(0x00C0FFC0)},
        {"frame in the highlight colour", 2280 + 30, 5000, forms::vbColor(forms::SysHighlight)},
        {"title background", 9350, 150, forms::vbColor(0x00C0FFFF)},
    };
    for (const Sample& s : samples)
        QVERIFY2(near(at(shot, s.x, s.y), s.colour),
                 qPrintable(QStringLiteral("%1: saw %2, expected %3").arg(s.what, at(shot, s.x, s.y).name(), s.colour.name())));
    // A decoration sits over the large picture: its box is not the target's colour throughout.
    bool decorationSeen = false;
    // Scans a 33 by 33 pixel square from the twips point (4320, 1800); a single pixel far from the
    // target's colour is enough to show that a decoration covers it.
    for (int y = 0; y < 33 && !decorationSeen; ++y)
        for (int x = 0; x < 33 && !decorationSeen; ++x)
            decorationSeen = !near(shot.pixelColor(forms::px(4320) + x, forms::px(1800) + y), GameFolder::colour(1, TargetIndex));
    QVERIFY(decorationSeen);
    // The shot is written out as well, so it can be looked at after the run.
    QDir().mkpath(POKO_SCREENSHOT_DIR);
    shot.save(QStringLiteral(POKO_SCREENSHOT_DIR "/slot-fixture.png"));
}

void TestScreenshots::screensForTheReadme()
{
    if (!QFile::exists(QStringLiteral(POKO_PORTABLE_DIR "/img1/n0.jpg")))
        QSKIP("the portable folder has not been laid out");
    GameSession game;
    // The session's screens are destroyed and StartUp builds them afresh on the portable folder,
    // so the screens show the shipped pictures.
    Screens::destroyAll();
    StartUp(QStringLiteral(POKO_PORTABLE_DIR));
    QDir().mkpath(POKO_SCREENSHOT_DIR);
    QVERIFY(QTest::qWaitForWindowExposed(&game.menu()));
    QVERIFY(grab(&game.menu()).save(QStringLiteral(POKO_SCREENSHOT_DIR "/menu.png")));
    game.click(game.menu().Command3);
    QVERIFY(QTest::qWaitForWindowExposed(&game.settings()));
    QVERIFY(grab(&game.settings()).save(QStringLiteral(POKO_SCREENSHOT_DIR "/settings.png")));
    // Going back from settings leads to the slot screen, which gives the third screenshot without
    // returning to the menu.
    game.click(game.settings().Command1);
    SlotForm& slot = game.slot();
    QVERIFY(QTest::qWaitForWindowExposed(&slot));
    game.click(&slot.Image5(2));
    playToEnd(slot, 4);
    QVERIFY(grab(&slot).save(QStringLiteral(POKO_SCREENSHOT_DIR "/slot.png")));
}

QTEST_MAIN(TestScreenshots)
#include "test_screenshots.moc"
