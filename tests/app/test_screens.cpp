// The program as a whole on real windows: start-up, every move between the
// screens, a typical play from the menu to the corners, close requests.
#include "GameSession.h"
#include "app/Module1.h"
#include "app/PictureCounts.h"

#include <QProcess>
#include <QTest>

using namespace Module1;

// Each private slot runs as one Qt Test function, and a slot ending in _data supplies the rows for
// the test of the same name; each test builds its own GameSession, so the screens and globals it
// checks come from that session's start-up.
class TestScreens : public QObject {
    Q_OBJECT
private slots:
    void appDirHasOneSeparator_data();
    void appDirHasOneSeparator();
    void mainUsesTheExecutablesFolder();
    void startUpEndState();
    void settingsLoadSawBlankBoxes();
    void typicalPlayFromMenuToCorners();
    void menuSettingsBackLeadsToSlot();
    void slotBackToMenuReloadsPreviews();
    void rangeTwoToFiveEnteringMenu();
    void leavingMidSpinEndsThePlay();
    void closeBoxDoesNothing_data();
    void closeBoxDoesNothing();
    void exitEndsTheProcess();
};

// The root row guards against a doubled separator: "/" must stay "/", and the picture folder must
// become "/img1/", not "//img1/".
void TestScreens::appDirHasOneSeparator_data()
{
    QTest::addColumn<QString>("exeDir");
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QString>("pictureDir");
    QTest::newRow("a folder") << "/games/slot" << "/games/slot/" << "/games/slot/img1/";
    QTest::newRow("the root") << "/" << "/" << "/img1/";
}

void TestScreens::appDirHasOneSeparator()
{
    QFETCH(QString, exeDir);
    QFETCH(QString, appDir);
    QFETCH(QString, pictureDir);
    // AppDir is a global, and FolderPath(1) must build on the value set here: "/games/slot/" plus
    // "img1/" gives "/games/slot/img1/".
    AppDir = DirWithSeparator(exeDir);
    QCOMPARE(AppDir, appDir);
    QCOMPARE(FolderPath(1), pictureDir);
}

void TestScreens::mainUsesTheExecutablesFolder()
{
    {
        GameSession game; // only to have fakes installed and clean up afterwards
        // The session's screens are destroyed first so that Main() builds the screens itself from
        // nothing, as it does when the program starts.
        Screens::destroyAll();
        Main();
        // Main() must take AppDir from the running test binary's folder and add exactly one
        // separator; the top-row folder is img2 below it.
        QCOMPARE(AppDir, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
        QCOMPARE(TopRowDir, AppDir + QStringLiteral("img2/"));
    }
}

// Checks the state after an ordinary start-up: the four settings boxes, every checkbox shown and
// cleared with its folder-1 preview, only the menu visible, the settings screen loaded and the
// slot screen not, and the globals at their start values.
void TestScreens::startUpEndState()
{
    GameSession game;
    SettingsForm& settings = game.settings();
    const QStringList texts = {settings.Text1(0).text(), settings.Text1(1).text(), settings.Text1(2).text(), settings.Text1(3).text()};
    QCOMPARE(texts, (QStringList{"0", "9", "5", "2"}));
    for (int i = 0; i < PicturesPerFolder; ++i) {
        QCOMPARE(settings.Check1(i).Value(), 0);
        QVERIFY(!settings.Check1(i).isHidden());
        // GameFolder::identify maps a loaded picture back to the folder and file it came from, so
        // "img1/n3" means the file img1/n3.jpg was shown.
        QCOMPARE(GameFolder::identify(settings.Image1(i).picture()), QStringLiteral("img1/n%1").arg(i));
    }
    // visibleScreens lists the object names of the visible top-level screens, so this means that
    // only the menu window is shown.
    QCOMPARE(game.visibleScreens(), QStringList{"メニュー"});
    // The settings screen stays loaded although hidden, while the slot screen is loaded only when
    // it is entered.
    QVERIFY(Screens::settings().isLoaded());
    QVERIFY(!Screens::slot().isLoaded());
    QCOMPARE(SpinIndex, qint16(0));
    QCOMPARE(TargetIndex, qint16(0));
    QCOMPARE((QList<int>{RangeFirst, RangeLast, CountdownSteps, PictureFolderNo, TopRowFolderNo, CheckGuard}),
             (QList<int>{0, 9, 5, 1, 2, 0}));
    QCOMPARE(PictureDir, AppDir + "img1/");
    QCOMPARE(game.menu().objectName(), QStringLiteral("メニュー"));
    QCOMPARE(settings.objectName(), QStringLiteral("設定"));
    // Either the menu's first button has focus or nothing has focus, because no widget holds focus
    // while the window is not active.
    QVERIFY(game.menu().Command1->hasFocus() || QApplication::focusWidget() == nullptr);
}

// game.loads records each picture file read, in order; with N pictures per folder this expects N +
// 1 reads, the first from the blank settings load.
void TestScreens::settingsLoadSawBlankBoxes()
{
    GameSession game;
    // The settings screen's own load ran first, with blank boxes: picture 0
    // only. Then the menu's load refilled every preview of the range.
    QStringList expected = {"img1/n0.jpg"};
    for (int i = 0; i < PicturesPerFolder; ++i)
        expected << QStringLiteral("img1/n%1.jpg").arg(i);
    QCOMPARE(game.loads, expected);
    // The two Command2 buttons must end start-up with different back colours, compared as raw
    // colour values.
    QCOMPARE(game.settings().Command2(0).backColor(), quint32(0x008080FF));
    QCOMPARE(game.settings().Command2(1).backColor(), quint32(0x8000000F));
}

// Follows one full play: enter the slot screen, start by a key, spin three ticks, stop, count down
// to the landing, and then check the corners and the sound cues.
void TestScreens::typicalPlayFromMenuToCorners()
{
    GameSession game;
    // Entering the slot screen unloads the menu instead of hiding it.
    game.click(game.menu().Command1); // すろっと
    QVERIFY(!Screens::menu().isLoaded());
    QCOMPARE(game.visibleScreens(), QStringList{"スロット"});
    SlotForm& slot = game.slot();
    // Before any play the large picture shows the fallback, the thumbnails show folder 1 and the
    // top row shows folder 2.
    QCOMPARE(GameFolder::identify(slot.Image1->picture()), QStringLiteral("fallback"));
    for (int i = 0; i < PicturesPerFolder; ++i) {
        QCOMPARE(GameFolder::identify(slot.Image2(i).picture()), QStringLiteral("img1/n%1").arg(i));
        QCOMPARE(GameFolder::identify(slot.Image5(i).picture()), QStringLiteral("img2/n%1").arg(i));
    }
    QVERIFY(!slot.Timer1->isRunning());
    QVERIFY(slot.Text1->hasFocus() || QApplication::focusWidget() == nullptr);

    game.type(slot.Text1, u'1'); // start
    QCOMPARE(slot.play().PlayState, qint16(Spinning));
    QCOMPARE(slot.Text1->text(), QStringLiteral("1")); // the character still reached the box
    // A spin ticks every 50 ms, but the test calls Timer1_Timer directly so that it does not
    // depend on real time.
    QCOMPARE(slot.Timer1->Interval(), 50);
    // Each tick shows the picture at the spin index and then moves on, so starting from index 0
    // three ticks show n0, n1 and n2.
    for (int i = 0; i < 3; ++i)
        slot.Timer1_Timer();
    QCOMPARE(GameFolder::identify(slot.Image1->picture()), QStringLiteral("img1/n2"));
    // Stopping turns the same timer into a countdown at one tick per 1000 ms.
    game.click(slot.Command2); // すとっぷ
    QCOMPARE(slot.play().PlayState, qint16(CountingDown));
    QCOMPARE(slot.Timer1->Interval(), 1000);
    // CountdownSteps is 5 after start-up, so the fifth tick lands: the play goes idle, the timer
    // stops and the target is shown large.
    for (int i = 0; i < 5; ++i)
        slot.Timer1_Timer();
    QCOMPARE(slot.play().PlayState, qint16(Idle));
    QVERIFY(!slot.Timer1->isRunning());
    QCOMPARE(GameFolder::identify(slot.Image1->picture()), QStringLiteral("img1/n%1").arg(TargetIndex));
    // With no top-row picture chosen, ChosenTopIndex stays 0, so all four corners get img2/n0.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(GameFolder::identify(slot.Image3(i).picture()), QStringLiteral("img2/n0"));
    // One Play cue per tick: 3 spin ticks plus 5 countdown ticks give 8; the landing then closes
    // the second media control last.
    QCOMPARE(game.cues.filter("Play").size(), 3 + 5);
    QCOMPARE(game.cues.last(), QStringLiteral("MMControl2 Close"));
}

// The back button on the settings screen leads to the slot screen even when settings was opened
// from the menu, and settings stays loaded afterwards.
void TestScreens::menuSettingsBackLeadsToSlot()
{
    GameSession game;
    game.click(game.menu().Command3); // 設定
    QCOMPARE(game.visibleScreens(), QStringList{"設定"});
    QVERIFY(!Screens::menu().isLoaded());
    game.click(game.settings().Command1); // もどる
    QCOMPARE(game.visibleScreens(), QStringList{"スロット"});
    QVERIFY(Screens::settings().isLoaded());
}

// Returning to the menu must read every preview file again rather than reuse earlier pictures, so
// a file replaced during play shows its new content.
void TestScreens::slotBackToMenuReloadsPreviews()
{
    GameSession game;
    game.click(game.menu().Command1);
    // The file now holds a picture that identifies as img3/n9; clearing loads afterwards counts
    // only the reads made by the menu's load.
    game.folder.write("img1/n4.jpg", GameFolder::colour(3, 9)); // replaced while playing
    game.loads.clear();
    game.click(game.slot().Command3); // おしまい
    QCOMPARE(game.visibleScreens(), QStringList{"メニュー"});
    QVERIFY(!Screens::slot().isLoaded());
    QCOMPARE(game.loads.size(), PicturesPerFolder);
    QCOMPARE(GameFolder::identify(game.settings().Image1(4).picture()), QStringLiteral("img3/n9"));
}

// After the range is narrowed to 2..5 through the settings screen, the menu's load must empty the
// previews outside the range and leave the checkbox values alone.
void TestScreens::rangeTwoToFiveEnteringMenu()
{
    GameSession game;
    game.click(game.menu().Command3);
    SettingsForm& settings = game.settings();
    settings.Text1(0).setText("2");
    settings.Text1(1).setText("5");
    // The apply button copies the boxes into RangeFirst and RangeLast.
    game.click(settings.Command3); // apply
    QCOMPARE((QList<int>{RangeFirst, RangeLast}), (QList<int>{2, 5}));
    settings.Check1(0).setVisible(true);
    settings.Check1(7).setVisible(true);
    CheckGuard = 1; // flags outside the range, set without the erase logic
    settings.Check1(0).setValue(1);
    settings.Check1(7).setValue(1);
    // The guard is cleared again so that later checkbox changes run their handler normally.
    CheckGuard = 0;
    game.click(settings.Command1); // もどる
    // Settings is never unloaded here, so the same SettingsForm reference is still valid when the
    // menu's load refills it.
    game.click(game.slot().Command3); // おしまい: the menu loads
    for (int i = 0; i < PicturesPerFolder; ++i) {
        const bool inRange = i >= 2 && i <= 5;
        QCOMPARE(GameFolder::identify(settings.Image1(i).picture()), inRange ? QStringLiteral("img1/n%1").arg(i) : QStringLiteral("empty"));
        QCOMPARE(settings.Check1(i).Value(), (i == 0 || i == 7) ? 1 : 0);
    }
}

// Leaving the slot screen while it spins must stop the timer at once and delete the window, so
// that no late tick plays a sound; coming back then finds a fresh idle screen.
void TestScreens::leavingMidSpinEndsThePlay()
{
    GameSession game;
    game.click(game.menu().Command1);
    SlotForm* slot = &game.slot();
    game.click(slot->Command1);
    QVERIFY(slot->Timer1->isRunning());
    // QPointer becomes null when its object is deleted, which lets the test see the window go
    // without touching freed memory.
    QPointer<SlotForm> leaving = slot;
    QPointer<forms::FormTimer> timer = slot->Timer1;
    // A real mouse click goes through Qt's event path, rather than calling the click handler
    // directly.
    QTest::mouseClick(slot->Command4, Qt::LeftButton); // 設定
    QVERIFY(!timer->isRunning()); // no further tick, even before the window goes
    const int cuesBefore = int(game.cues.size());
    // The slot window is removed with a deferred delete, so the posted DeferredDelete events are
    // flushed here to carry it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(leaving.isNull());
    // 120 ms covers more than two 50 ms ticks, so an orphan timer would have added cues.
    QTest::qWait(120);
    QCOMPARE(game.cues.size(), cuesBefore);
    QCOMPARE(game.visibleScreens(), QStringList{"設定"});
    game.click(game.settings().Command1); // もどる: a fresh slot screen, idle
    QCOMPARE(game.slot().play().PlayState, qint16(Idle));
    // The fresh load sets SpinIndex back to RangeFirst and TargetIndex back to 0.
    QCOMPARE(SpinIndex, RangeFirst);
    QCOMPARE(TargetIndex, qint16(0));
}

// The rows come from GameSession::screenRows and supply the "screen" column read by the test
// below.
void TestScreens::closeBoxDoesNothing_data()
{
    GameSession::screenRows();
}

void TestScreens::closeBoxDoesNothing()
{
    QFETCH(QString, screen);
    GameSession game;
    // The menu row needs no click, since the menu is already the shown screen.
    if (screen == "設定")
        game.click(game.menu().Command3);
    else if (screen == "スロット")
        game.click(game.menu().Command1);
    QWidget* window = nullptr;
    // The window is found among all top-level widgets by its object name; if several share the
    // name, the last one wins.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == screen)
            window = w;
    QVERIFY(window);
    // A spontaneous close event imitates the window's own close box, as opposed to close() called
    // from code.
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    qApp->notify(window, &close);
    // Deferred deletes are flushed so that a deleteLater from the close handler would already have
    // removed the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(game.visibleScreens(), QStringList{screen});
    QVERIFY(window->isVisible());
}

void TestScreens::exitEndsTheProcess()
{
    // 終了 ends the process itself: run it in a child process.
    if (qEnvironmentVariableIsSet("POKO_EXIT_CHILD")) {
        // Child side: Command2 must end the process inside the click, so reaching QFAIL means the
        // exit returned.
        GameSession game;
        QVERIFY(Screens::settings().isLoaded());
        game.click(game.menu().Command2);
        QFAIL("終了 returned");
    }
    // Parent side: it starts this same binary again, running only this test function, with the
    // variable set and the offscreen platform so no real display is needed.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("POKO_EXIT_CHILD", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"exitEndsTheProcess"});
    QVERIFY(child.waitForFinished(60000));
    // The child must exit normally with code 0, and Qt Test prints FAIL on its output when the
    // QFAIL is reached.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(!child.readAllStandardOutput().contains("FAIL"), "the child went on after 終了");
}

// QTEST_MAIN creates the application object and runs every slot; the moc include is needed because
// Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestScreens)
#include "test_screens.moc"
