// The settings screen on its real window: erase flags and the refused
// erase, folder buttons, apply and back.
#include "GameSession.h"
#include "ModalCloser.h"
#include "app/PictureCounts.h"
#include "settings/TextValue.h"

#include <QTest>

using namespace Module1;

namespace {

// GameFolder::identify reports what the preview holds: "empty", "fallback", or the folder-relative
// picture name.
QString previewOf(int i)
{
    return GameFolder::identify(GameSession::settings().Image1(i).picture());
}

// A click toggles check box i: the first click ticks it, and a second click unticks it.
void tick(int i)
{
    QTest::mouseClick(&GameSession::settings().Check1(i), Qt::LeftButton);
}

// The four boxes are, in order: first, last, countdown and top row. Command3 applies them.
void apply(const QStringList& typed)
{
    SettingsForm& s = GameSession::settings();
    for (int i = 0; i < 4; ++i)
        s.Text1(i).setText(typed[i]);
    QTest::mouseClick(s.Command3, Qt::LeftButton);
}

} // namespace

class TestSettingsScreen : public QObject {
    Q_OBJECT
private slots:
    void tickClearsUntickReloads();
    void lastDrawablePictureIsRefused();
    void refusalCountsTheAppliedRange();
    void unappliedRangeShownByFolderButton();
    void guardedWritesRunNoEraseLogic();
    void folderButton();
    void folderButtonWithTypedRange_data();
    void folderButtonWithTypedRange();
    void applyOnTheScreen_data();
    void applyOnTheScreen();
    void backRestoresAppliedValues();
};

void TestSettingsScreen::tickClearsUntickReloads()
{
    GameSession game;
    // Without n6.jpg, unticking has to fall back rather than show n6.
    game.folder.remove("img1/n6.jpg");
    tick(6);
    QCOMPARE(previewOf(6), QStringLiteral("empty"));
    tick(6);
    QCOMPARE(previewOf(6), QStringLiteral("fallback"));
    // A tick followed by an untick restores the picture's own preview when its file exists.
    tick(2);
    tick(2);
    QCOMPARE(previewOf(2), QStringLiteral("img1/n2"));
}

void TestSettingsScreen::lastDrawablePictureIsRefused()
{
    GameSession game;
    // Once every earlier picture is ticked, this one is the only drawable picture left.
    const int last = PicturesPerFolder - 1; // every picture before it erased
    for (int i = 0; i < last; ++i)
        tick(i);
    ModalSeen seen;
    ModalCloser closer(seen);
    int valueWhileOpen = -1;
    QString previewWhileOpen;
    // Runs while the warning is open. By then the box already reads ticked and its preview is
    // already emptied.
    closer.onShown = [&] {
        valueWhileOpen = game.settings().Check1(last).Value();
        previewWhileOpen = previewOf(last);
    };
    game.loads.clear();
    tick(last);
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, QStringLiteral("すべての画像を消すことはできません"));
    QCOMPARE(seen.title, QStringLiteral("警告"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.buttons, 1);
    QCOMPARE(valueWhileOpen, 1);
    QCOMPARE(previewWhileOpen, QStringLiteral("empty"));
    // After OK: unticked, preview shown again (by the nested click and once more).
    QCOMPARE(game.settings().Check1(last).Value(), 0);
    QCOMPARE(previewOf(last), QStringLiteral("img1/n%1").arg(last));
    const QString lastFile = QStringLiteral("img1/n%1.jpg").arg(last);
    QCOMPARE(game.loads, (QStringList{lastFile, lastFile}));
    for (int i = 0; i < last; ++i)
        QCOMPARE(game.settings().Check1(i).Value(), 1);
}

void TestSettingsScreen::refusalCountsTheAppliedRange()
{
    GameSession game;
    // Applies the range 3..5. After ticking 3 and 4, ticking 5 would erase the whole applied
    // range.
    apply({"3", "5", "5", "2"});
    tick(3);
    tick(4);
    ModalSeen seen;
    ModalCloser closer(seen);
    tick(5);
    QCOMPARE(seen.count, 1);
    QCOMPARE(game.settings().Check1(5).Value(), 0);
    // Boxes outside the applied range may be ticked.
    game.settings().Check1(8).setVisible(true);
    tick(8);
    QCOMPARE(seen.count, 1);
    QCOMPARE(game.settings().Check1(8).Value(), 1);
}

void TestSettingsScreen::unappliedRangeShownByFolderButton()
{
    GameSession game;
    SettingsForm& s = game.settings();
    s.Text1(0).setText("3");
    s.Text1(1).setText("5");
    // The folder button previews only the typed range 3..5 without applying it. The refusal still
    // counts the applied 0..9, where 0..2 and 6..9 remain, so no warning appears.
    QTest::mouseClick(&s.Command2(0), Qt::LeftButton);
    ModalSeen seen;
    ModalCloser closer(seen);
    for (int i = 3; i <= 5; ++i)
        tick(i);
    QCOMPARE(seen.count, 0);
    for (int i = 3; i <= 5; ++i)
        QCOMPARE(s.Check1(i).Value(), 1);
    QCOMPARE((QList<int>{RangeFirst, RangeLast}), (QList<int>{0, 9}));
}

void TestSettingsScreen::guardedWritesRunNoEraseLogic()
{
    GameSession game;
    ModalSeen seen;
    ModalCloser closer(seen);
    game.loads.clear();
    // The guard is set back to 0 afterwards because it is a global, and later tests expect the
    // erase logic to run.
    CheckGuard = 1;
    for (int i = 0; i < game.settings().Check1.count(); ++i)
        game.settings().Check1(i).setValue(1); // every one: no warning, no preview change
    CheckGuard = 0;
    QCOMPARE(seen.count, 0);
    QVERIFY(game.loads.isEmpty());
    QCOMPARE(previewOf(4), QStringLiteral("img1/n4"));
}

void TestSettingsScreen::folderButton()
{
    GameSession game;
    SettingsForm& s = game.settings();
    tick(2);
    tick(7);
    QTest::mouseClick(&s.Command2(2), Qt::LeftButton); // img3
    QCOMPARE(PictureDir, AppDir + "img3/");
    QCOMPARE(PictureFolderNo, qint16(1));
    QCOMPARE(s.Command2(2).backColor(), quint32(0x008080FF));
    QCOMPARE(s.Command2(0).backColor(), quint32(0x8000000F));
    for (int i = 0; i < PicturesPerFolder; ++i) {
        QCOMPARE(s.Check1(i).Value(), 0); // every flag reset, also those still in view
        QCOMPARE(previewOf(i), QStringLiteral("img3/n%1").arg(i));
        QVERIFY(!s.Check1(i).isHidden());
    }
    // The highlight stays on the chosen button after leaving and coming back.
    game.click(s.Command1);
    game.click(game.slot().Command4);
    QCOMPARE(s.Command2(2).backColor(), quint32(0x008080FF));
}

void TestSettingsScreen::folderButtonWithTypedRange_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QList<int>>("previewed");
    // The typed ends go through BoundValue rounding and are clipped to 0..9. Empty boxes give
    // 0..0, and −99999 or 1e400 clamp to ±32767 before clipping. 2.5 and 3.5 round to 2 and 4.
    QTest::newRow("reversed: nothing") << "7" << "2" << QList<int>{};
    QTest::newRow("both empty: picture 0") << "" << "" << QList<int>{0};
    QTest::newRow("first empty, last 9") << "" << "9" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("below 0 and above 9 are clipped") << "-5" << "12" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("beyond 16 bits") << "-99999" << "1e400" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("both above 9") << "12" << "15" << QList<int>{};
    QTest::newRow("fractions round to even") << "2.5" << "3.5" << QList<int>{2, 3, 4};
}

void TestSettingsScreen::folderButtonWithTypedRange()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QList<int>, previewed);
    GameSession game;
    SettingsForm& s = game.settings();
    s.Text1(0).setText(first);
    s.Text1(1).setText(last);
    QTest::mouseClick(&s.Command2(1), Qt::LeftButton);
    for (int i = 0; i < PicturesPerFolder; ++i) {
        const bool shown = previewed.contains(i);
        QCOMPARE(previewOf(i), shown ? QStringLiteral("img2/n%1").arg(i) : QStringLiteral("empty"));
        QCOMPARE(!s.Check1(i).isHidden(), shown);
    }
    // The folder button only previews and leaves the applied range as it was.
    QCOMPARE((QList<int>{RangeFirst, RangeLast}), (QList<int>{0, 9}));
}

void TestSettingsScreen::applyOnTheScreen_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("boxesAfter");
    QTest::addColumn<QString>("topRowDir");
    QTest::newRow("all accepted") << QStringList{"2", "6", "3", "3"} << QStringList{"2", "6", "3", "3"} << "img3/";
    // Every group is refused, so the boxes fall back to the applied 0, 9, 5, 2.
    QTest::newRow("all refused") << QStringList{"5", "2", "9", "7"} << QStringList{"0", "9", "5", "2"} << "img2/";
    QTest::newRow("03 names img3") << QStringList{"0", "9", "5", "03"} << QStringList{"0", "9", "5", "03"} << "img3/";
    // The typed text stays in the box, and the folder is named from the number, giving img2.5/.
    QTest::newRow("2.5 names img2.5") << QStringList{"0", "9", "5", "2.5"} << QStringList{"0", "9", "5", "2.5"} << "img2.5/";
    QTest::newRow("empty last refuses the range") << QStringList{"4", "", "", ""} << QStringList{"0", "9", "5", "2"} << "img2/";
}

void TestSettingsScreen::applyOnTheScreen()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, boxesAfter);
    QFETCH(QString, topRowDir);
    GameSession game;
    // Ticking one box first makes apply's clearing of every flag observable.
    tick(1);
    apply(typed);
    SettingsForm& s = game.settings();
    QCOMPARE((QStringList{s.Text1(0).text(), s.Text1(1).text(), s.Text1(2).text(), s.Text1(3).text()}), boxesAfter);
    QCOMPARE(TopRowDir, AppDir + topRowDir);
    // The boxes after apply hold the applied range, and only check boxes within it stay visible.
    const int first = BoundValue(boxesAfter[0]);
    const int last = BoundValue(boxesAfter[1]);
    for (int i = 0; i < PicturesPerFolder; ++i) {
        QCOMPARE(s.Check1(i).Value(), 0); // apply clears every flag
        QCOMPARE(!s.Check1(i).isHidden(), i >= first && i <= last);
    }
}

void TestSettingsScreen::backRestoresAppliedValues()
{
    GameSession game;
    SettingsForm& s = game.settings();
    // Opens settings from the menu, then edits two boxes without applying.
    game.click(game.menu().Command3);
    s.Text1(2).setText("4");
    s.Text1(0).setText("7");
    game.click(s.Command1); // もどる without applying
    QCOMPARE(CountdownSteps, qint16(5));
    QCOMPARE(s.Text1(2).text(), QStringLiteral("5"));
    // Leaving without applying puts the applied values back into the boxes.
    QCOMPARE(s.Text1(0).text(), QStringLiteral("0"));
    QCOMPARE(game.visibleScreens(), QStringList{"スロット"});
}

QTEST_MAIN(TestSettingsScreen)
#include "test_settings_screen.moc"
