// The look on a real X server and a whole session by mouse alone: every
// coloured button's face in exactly its colour on the three screens, the
// folder highlight moving with the folder buttons, a play by clicks on the
// big picture, and 終了 ending the program with exit status 0.
#include "GameDriver.h"
#include "Places.h"
#include "app/PictureCounts.h"

#include <QTest>

#include <memory>

using namespace e2e;
using namespace e2e::places;

namespace {

// A button's rectangle in twips, in the order left, top, width, height (the same order centreOf
// takes), carried through the test data rows.
struct Box {
    int left, top, width, height;
};

// Two points of the face on the button's middle row, 8 px in from each side:
// clear of the edge, the focus frame and the caption.
QList<QPoint> facePoints(Box b)
{
    // Middle row of the box. For example, すろっと's box {480, 1320, 1215, 1215} gives y = 1927 and
    // points at x = 600 and x = 1575, each 120 twips (8 px) inside an edge.
    const int y = b.top + b.height / 2;
    return {{b.left + 8 * 15, y}, {b.left + b.width - 8 * 15, y}};
}

// &H00BBGGRR
QColor rgb(quint32 value)
{
    // The low byte becomes red, the next byte green and the third blue. For example, 0x00C0FFFF
    // gives (255, 255, 192), the menu's すろっと face colour.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

// Lets Box be declared as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(Box)

class E2eLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void menuButtonFaces_data();
    void menuButtonFaces();
    void settingsButtonFaces_data();
    void settingsButtonFaces();
    void folderHighlightMovesWithTheButtons_data();
    void folderHighlightMovesWithTheButtons();
    void slotButtonFaces_data();
    void slotButtonFaces();
    void mousePlayAndEnd();

private:
    // Reads the current row's "box" and "face" columns, so it works only when called from a
    // data-driven test slot whose data declares both columns.
    void checkFace(QString screen);
    std::unique_ptr<GameDriver> game_;
    // The settings window's background colour, read once in settingsButtonFaces. Rows with an
    // invalid face and the folder highlight check compare against it, so that test has to run
    // before them.
    QColor systemFace_;
};

void E2eLook::initTestCase()
{
    game_ = std::make_unique<GameDriver>();
    QVERIFY(game_->waitForScreen(MenuTitle));
}

void E2eLook::checkFace(QString screen)
{
    QFETCH(Box, box);
    QFETCH(QColor, face);
    QVERIFY(game_->waitForScreen(screen));
    // An invalid face in the data row stands for the system button face.
    if (!face.isValid())
        face = systemFace_;
    for (const QPoint& at : facePoints(box))
        QVERIFY2(game_->waitForColour(at, face, 5000, 3),
                 qPrintable(QStringLiteral("saw %1, face %2").arg(GameDriver::describe(game_->pixel(at)), GameDriver::describe(face))));
}

void E2eLook::menuButtonFaces_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<QColor>("face");
    QTest::newRow("すろっと") << Box{480, 1320, 1215, 1215} << rgb(0x00C0FFFF);
    QTest::newRow("終了") << Box{3240, 1920, 975, 615} << rgb(0x00FFC0FF);
    QTest::newRow("設定") << Box{2040, 1920, 975, 615} << rgb(0x00FFC0C0);
}

void E2eLook::menuButtonFaces()
{
    checkFace(MenuTitle);
}

void E2eLook::settingsButtonFaces_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<QColor>("face"); // invalid: the system's button face, the window's own colour
    QTest::newRow("img1 highlighted") << Box{360, 5160, 855, 375} << rgb(0x008080FF);
    QTest::newRow("img2") << Box{360, 5760, 855, 375} << QColor();
    QTest::newRow("img3") << Box{360, 6360, 855, 375} << QColor();
    QTest::newRow("設　定") << Box{2400, 3000, 1575, 375} << QColor();
    QTest::newRow("もどる") << Box{6840, 6120, 1215, 735} << QColor();
}

void E2eLook::settingsButtonFaces()
{
    // Only the first row navigates here from the menu; later rows find the settings screen already
    // shown.
    if (!game_->screenShown(SettingsTitle)) {
        QVERIFY(game_->waitForScreen(MenuTitle));
        game_->click(MenuSettings);
        QVERIFY(game_->waitForScreen(SettingsTitle));
        // Waiting for the first preview ensures the screen is drawn before its background is
        // sampled as the system face.
        QVERIFY(game_->waitForColour(preview(0), fixtureColour(1, 0), 5000));
        systemFace_ = game_->pixel(SettingsEmptySpot);
    }
    checkFace(SettingsTitle);
}

void E2eLook::folderHighlightMovesWithTheButtons_data()
{
    QTest::addColumn<int>("folder");
    QTest::newRow("img3") << 3;
    QTest::newRow("img2") << 2;
    QTest::newRow("img3 again") << 3;
}

void E2eLook::folderHighlightMovesWithTheButtons()
{
    QFETCH(int, folder);
    QVERIFY(game_->waitForScreen(SettingsTitle));
    // Folder numbers start at 1 and button indices at 0, so folder 3 clicks folderButton(2).
    game_->click(folderButton(folder - 1));
    QVERIFY(game_->waitForColour(preview(0), fixtureColour(folder, 0), 5000));
    // Only the clicked folder's button may show the highlight (255, 128, 128). Every other button
    // must be back to the system face, so a highlight left behind fails the check.
    for (int i = 0; i < Module1::PictureFolders; ++i) {
        const QColor face = i == folder - 1 ? rgb(0x008080FF) : systemFace_;
        const Box b{360, 5160 + 600 * i, 855, 375};
        for (const QPoint& at : facePoints(b))
            QVERIFY2(game_->waitForColour(at, face, 5000, 3),
                     qPrintable(QStringLiteral("img%1: saw %2, face %3")
                                    .arg(i + 1)
                                    .arg(GameDriver::describe(game_->pixel(at)), GameDriver::describe(face))));
    }
}

void E2eLook::slotButtonFaces_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<QColor>("face");
    QTest::newRow("すたーと") << Box{360, 7440, 1335, 1215} << rgb(0x00FFC0C0);
    QTest::newRow("すとっぷ") << Box{360, 9000, 1335, 1215} << rgb(0x00C0E0FF);
    QTest::newRow("設定") << Box{12840, 8040, 1095, 855} << rgb(0x00C0FFFF);
    QTest::newRow("おしまい") << Box{12840, 9240, 1095, 855} << rgb(0x00FFC0FF);
}

void E2eLook::slotButtonFaces()
{
    // The first row leaves the settings screen by もどる; later rows are already on the slot screen.
    if (!game_->screenShown(SlotTitle)) {
        QVERIFY(game_->waitForScreen(SettingsTitle));
        game_->click(SettingsBack);
    }
    checkFace(SlotTitle);
}

void E2eLook::mousePlayAndEnd()
{
    QVERIFY(game_->waitForScreen(SlotTitle));
    // The roulette pictures now come from img3, chosen on the settings screen.
    QVERIFY(game_->waitForColour(thumbnail(4), fixtureColour(3, 4), 5000));
    // Chooses top-row picture 7, which comes from img2; a finished play fills the corners with
    // this picture.
    game_->click(topRow(7));
    QVERIFY(game_->waitForColour(BigPicture, fixtureColour(2, 7), 5000));
    // The first click starts a spin, and the second click on the same place stops it. Since that
    // click lands at the same place, click waits out the double-click time before sending it.
    game_->click(BigPicture);
    QVERIFY2(waitForSpin(*game_), "a click on the big picture started no spin");
    game_->click(BigPicture);
    // Five beats, the count every start begins with.
    QVERIFY2(waitForLanding(*game_, fixtureColour(2, 7), 5 * 1000 + 5000), "no landing after a click to stop");
    // After landing, the big picture must match one of img3's pictures, each compared within a
    // tolerance of 20.
    bool fromImg3 = false;
    for (int i = 0; i < Module1::PicturesPerFolder; ++i)
        fromImg3 = fromImg3 || near(game_->pixel(BigPicture), fixtureColour(3, i), 20);
    QVERIFY2(fromImg3, qPrintable(GameDriver::describe(game_->pixel(BigPicture))));
    game_->click(SlotEnd);
    QVERIFY(game_->waitForScreen(MenuTitle));
    game_->click(MenuQuit);
    // 終了 must end the program by itself with exit status 0; waitForExit gives -1 if it is still
    // running after ten seconds.
    QCOMPARE(game_->waitForExit(10000), 0);
}

QTEST_GUILESS_MAIN(E2eLook)
#include "e2e_look.moc"
