// The slot screen's load and preview clicks on its real window.
#include "GameSession.h"
#include "PlayToEnd.h"
#include "app/PictureCounts.h"

#include <QTest>

using namespace Module1;

namespace {

// Names the picture in a box by its source folder and file, or by "fallback" or "empty".
QString shown(const PictureHolder& box)
{
    return GameFolder::identify(box.picture());
}

// True only when all 16 decorations match: false asks for every one to be hidden, not merely for
// some to be hidden.
bool decorationsVisible(SlotForm& slot, bool visible)
{
    for (int i = 0; i < 16; ++i)
        if (slot.Image4(i).isHidden() == visible)
            return false;
    return true;
}

void enterSlot(GameSession& game)
{
    game.click(game.menu().Command1);
}

} // namespace

class TestSlotScreen : public QObject {
    Q_OBJECT
private slots:
    void loadWithRangeAndMissingPicture();
    void loadWithoutStandByPicture();
    void thumbnailClickPreviews_data();
    void thumbnailClickPreviews();
    void topRowClickChoosesCorners();
    void topRowClickDuringCountdown();
    void thumbnailClickDuringSpin();
    void reenteringStartsAfresh();
    void keysReachTheScreenFromAnyControl_data();
    void keysReachTheScreenFromAnyControl();
};

void TestSlotScreen::loadWithRangeAndMissingPicture()
{
    GameSession game;
    // The range globals are set before the slot screen is entered because its load reads them
    // then.
    RangeFirst = 3;
    RangeLast = 6;
    game.folder.remove("img1/n4.jpg");
    enterSlot(game);
    SlotForm& slot = game.slot();
    for (int i = 0; i < PicturesPerFolder; ++i) {
        // A missing thumbnail inside the range shows the fallback picture, a thumbnail outside the
        // range is empty, and the top row ignores the range.
        const QString expected = i == 4 ? "fallback" : (i >= 3 && i <= 6) ? QStringLiteral("img1/n%1").arg(i) : "empty";
        QCOMPARE(shown(slot.Image2(i)), expected);
        QCOMPARE(shown(slot.Image5(i)), QStringLiteral("img2/n%1").arg(i));
    }
    QCOMPARE(shown(*slot.Image1), QStringLiteral("fallback"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(shown(slot.Image3(i)), QStringLiteral("empty"));
    QVERIFY(decorationsVisible(slot, true));
    QVERIFY(!slot.Timer1->isRunning());
    // The spin starts at RangeFirst (3 here), and the countdown counter is reset to
    // CountdownSteps.
    QCOMPARE(SpinIndex, qint16(3));
    QCOMPARE(slot.play().CountdownLeft, CountdownSteps);
    QCOMPARE(slot.play().PlayState, qint16(Idle));
}

// Without the stand-by file the large picture stays empty, and a missing top-row file leaves its
// box empty, unlike a missing thumbnail.
void TestSlotScreen::loadWithoutStandByPicture()
{
    GameSession game;
    game.folder.remove("img/n.jpg");
    game.folder.remove("img2/n3.jpg");
    enterSlot(game);
    QCOMPARE(shown(*game.slot().Image1), QStringLiteral("empty"));
    QCOMPARE(shown(game.slot().Image5(3)), QStringLiteral("empty"));
    QCOMPARE(shown(game.slot().Image5(4)), QStringLiteral("img2/n4"));
}

// Each row gives the thumbnail clicked, whether its file exists, and what the large picture must
// show afterwards.
void TestSlotScreen::thumbnailClickPreviews_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("big");
    QTest::newRow("in the range") << 2 << true << "img1/n2";
    QTest::newRow("outside the range still loads") << 8 << true << "img1/n8";
    QTest::newRow("missing file keeps the big picture") << 8 << false << "fallback";
}

void TestSlotScreen::thumbnailClickPreviews()
{
    QFETCH(int, index);
    QFETCH(bool, fileThere);
    QFETCH(QString, big);
    GameSession game;
    // With the range 0..5, the index 8 rows check that a click outside the range still loads the
    // file.
    RangeFirst = 0;
    RangeLast = 5;
    if (!fileThere)
        game.folder.remove(QStringLiteral("img1/n%1.jpg").arg(index));
    enterSlot(game);
    SlotForm& slot = game.slot();
    playToEnd(slot, 1); // the corners are filled
    PutPicture(*slot.Image1, FallbackPicture()); // a known picture before the click
    game.click(&slot.Image2(index));
    // When the file is missing, the large picture keeps the fallback put there before the click.
    QCOMPARE(shown(*slot.Image1), big);
    // A thumbnail click clears the corners, hides the decorations, keeps the play idle and resets
    // the chosen top-row index to 0.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(shown(slot.Image3(i)), QStringLiteral("empty"));
    QVERIFY(decorationsVisible(slot, false));
    QCOMPARE(slot.play().PlayState, qint16(Idle));
    QCOMPARE(slot.play().ChosenTopIndex, qint16(0));
}

// A top-row click shows that picture large and remembers it, and at the landing the corners
// receive a copy of it.
void TestSlotScreen::topRowClickChoosesCorners()
{
    GameSession game;
    enterSlot(game);
    SlotForm& slot = game.slot();
    game.click(&slot.Image5(7));
    QCOMPARE(shown(*slot.Image1), QStringLiteral("img2/n7"));
    QVERIFY(decorationsVisible(slot, false));
    // Loads are cleared here so that only the file reads made during this play are counted.
    game.loads.clear();
    slot.Command1_Click();
    QVERIFY(decorationsVisible(slot, true)); // the start shows them again
    slot.Command2_Click();
    tickToLanding(slot);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(shown(slot.Image3(i)), QStringLiteral("img2/n7"));
    QVERIFY(game.loads.filter("img2/").isEmpty()); // copied, not read again
}

// A top-row click during the countdown leaves the countdown running; the landing still shows the
// target large but fills the corners with picture 4.
void TestSlotScreen::topRowClickDuringCountdown()
{
    GameSession game;
    enterSlot(game);
    SlotForm& slot = game.slot();
    slot.Command1_Click();
    slot.Command2_Click();
    slot.Timer1_Timer();
    game.click(&slot.Image5(4));
    QCOMPARE(slot.play().PlayState, qint16(CountingDown));
    tickToLanding(slot);
    QCOMPARE(slot.play().PlayState, qint16(Idle));
    QCOMPARE(shown(*slot.Image1), QStringLiteral("img1/n%1").arg(TargetIndex));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(shown(slot.Image3(i)), QStringLiteral("img2/n4"));
}

// A thumbnail click in mid-spin shows its picture without stopping the spin; the first tick has
// already shown n0, so the next one shows n1.
void TestSlotScreen::thumbnailClickDuringSpin()
{
    GameSession game;
    enterSlot(game);
    SlotForm& slot = game.slot();
    slot.Command1_Click();
    slot.Timer1_Timer();
    game.click(&slot.Image2(6));
    QCOMPARE(shown(*slot.Image1), QStringLiteral("img1/n6"));
    QCOMPARE(slot.play().PlayState, qint16(Spinning));
    slot.Timer1_Timer(); // the next tick replaces the preview
    QCOMPARE(shown(*slot.Image1), QStringLiteral("img1/n1"));
}

// Leaving the slot screen and coming back loads it afresh, so a finished play with a chosen
// top-row picture leaves nothing behind.
void TestSlotScreen::reenteringStartsAfresh()
{
    GameSession game;
    enterSlot(game);
    game.click(&game.slot().Image5(3));
    playToEnd(game.slot(), 1);
    game.click(game.slot().Command4); // 設定
    game.click(game.settings().Command1); // もどる: loaded afresh
    SlotForm& slot = game.slot();
    QCOMPARE(slot.play().PlayState, qint16(Idle));
    QCOMPARE(slot.play().ChosenTopIndex, qint16(0));
    QCOMPARE(shown(*slot.Image1), QStringLiteral("fallback"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(shown(slot.Image3(i)), QStringLiteral("empty"));
    QVERIFY(decorationsVisible(slot, true));
}

// Each row gives the object name of the control to focus, the character typed and the expected
// state: 1 and 3 start a spin from any control, while 2 and a full-width 1 do nothing.
void TestSlotScreen::keysReachTheScreenFromAnyControl_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<int>("state");
    QTest::newRow("3 on the start button") << "Command1" << QChar(u'3') << int(Spinning);
    QTest::newRow("1 on the text box") << "Text1" << QChar(u'1') << int(Spinning);
    QTest::newRow("2 while idle") << "Text1" << QChar(u'2') << int(Idle);
    QTest::newRow("full-width 1") << "Text1" << QChar(u'１') << int(Idle);
    QTest::newRow("1 on おしまい") << "Command3" << QChar(u'1') << int(Spinning);
}

void TestSlotScreen::keysReachTheScreenFromAnyControl()
{
    QFETCH(QString, focus);
    QFETCH(QChar, typed);
    QFETCH(int, state);
    GameSession game;
    enterSlot(game);
    SlotForm& slot = game.slot();
    // findChild looks the control up by its object name, so the names in the rows must match the
    // slot screen's controls.
    QWidget* target = slot.findChild<QWidget*>(focus);
    target->setFocus();
    game.type(target, typed);
    QCOMPARE(int(slot.play().PlayState), state);
    // The key must not trigger the focused button either, so typing on the おしまい button keeps the
    // slot screen shown.
    QCOMPARE(game.visibleScreens(), QStringList{"スロット"});
}

QTEST_MAIN(TestSlotScreen)
#include "test_slot_screen.moc"
