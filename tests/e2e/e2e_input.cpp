// Keyboard and mouse as a class plays: the real program in one run, keys
// and clicks as real X events, every result read from the screen.
#include "GameDriver.h"
#include "Places.h"

#include <QTest>
#include <QThread>

#include <memory>

using namespace e2e;
using namespace e2e::places;

namespace {

// The countdown is set to its shortest, 2 beats, through the settings screen.
constexpr int CountdownBeats = 2;
constexpr int LandingTimeoutMs = CountdownBeats * 1000 + 5000;

QColor cornerPicture()
{
    return fixtureColour(2, 0); // top row from img2; no top-row picture clicked: n0
}

} // namespace

// A step that checks with QVERIFY; the test ends at its first failure.
#define STEP(call) \
    do { \
        call; \
        if (QTest::currentTestFailed()) \
            return; \
    } while (false)

class E2eInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void returnAndSpaceClickFocusedButton_data();
    void returnAndSpaceClickFocusedButton();
    void returnAndSpaceApplySettings();
    void keyboardPlaysInARow_data();
    void keyboardPlaysInARow();
    void keyboardPlaysAfterAnotherKey_data();
    void keyboardPlaysAfterAnotherKey();
    void heldKeyDuringSpin();
    void keysWithFocusOn_data();
    void keysWithFocusOn();
    void doubleClickOnBigPictureStartsOnePlay();
    void doubleClickOnThumbnailPreviewsIt();

private:
    // One play by keys: a start key, then a stop key once it spins.
    void keyboardPlay(const QString& startKey, const QString& stopKey);
    std::unique_ptr<GameDriver> game_;
};

void E2eInput::initTestCase()
{
    game_ = std::make_unique<GameDriver>();
    QVERIFY(game_->waitForScreen(MenuTitle));
    // The menu's first frame: すろっと in its face colour.
    QVERIFY(game_->waitForColour(MenuSlot + QPoint(-450, 0), QColor(255, 255, 192), 10000, 3));
}

void E2eInput::cleanupTestCase()
{
    QVERIFY2(game_->running(), "the program ended during the scenarios");
    game_.reset();
}

void E2eInput::returnAndSpaceClickFocusedButton_data()
{
    // Rows run in order on one program: each starts where the last ended.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QPoint>("clickFirst"); // (0, 0): no click
    QTest::addColumn<QStringList>("focusKeys");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("to");
    const QPoint none;
    QTest::newRow("menu すろっと Return") << MenuTitle << none << QStringList{} << "Return" << SlotTitle;
    QTest::newRow("slot おしまい Space") << SlotTitle << none << QStringList{"shift+Tab"} << "space" << MenuTitle;
    QTest::newRow("menu すろっと Enter") << MenuTitle << none << QStringList{} << "KP_Enter" << SlotTitle;
    QTest::newRow("slot 設定 Return") << SlotTitle << none << QStringList{"Tab"} << "Return" << SettingsTitle;
    QTest::newRow("settings もどる Space") << SettingsTitle << SettingsLast << QStringList{"Tab", "Tab"} << "space" << SlotTitle;
    QTest::newRow("slot 設定 Space") << SlotTitle << none << QStringList{"Tab"} << "space" << SettingsTitle;
    QTest::newRow("settings もどる Enter") << SettingsTitle << SettingsLast << QStringList{"Tab", "Tab"} << "KP_Enter" << SlotTitle;
    QTest::newRow("slot おしまい Return") << SlotTitle << none << QStringList{"shift+Tab"} << "Return" << MenuTitle;
}

void E2eInput::returnAndSpaceClickFocusedButton()
{
    QFETCH(QString, from);
    QFETCH(QPoint, clickFirst);
    QFETCH(QStringList, focusKeys);
    QFETCH(QString, press);
    QFETCH(QString, to);
    QVERIFY(game_->waitForScreen(from));
    if (!clickFirst.isNull())
        game_->click(clickFirst);
    if (!focusKeys.isEmpty())
        game_->key(focusKeys);
    game_->key(press);
    QVERIFY2(game_->waitUntil([&] { return !game_->screenShown(from); }, 10000), "the screen stayed");
    QVERIFY(game_->waitForScreen(to));
}

void E2eInput::returnAndSpaceApplySettings()
{
    // 設　定 applies what is typed: a first picture of 5 empties preview 0.
    QVERIFY(game_->waitForScreen(MenuTitle));
    game_->click(MenuSettings);
    QVERIFY(game_->waitForScreen(SettingsTitle));
    QVERIFY(game_->waitForColour(preview(0), fixtureColour(1, 0), 5000));
    game_->click(SettingsFirst);
    game_->key({"ctrl+a", "5"});
    game_->key(QStringList(7, QStringLiteral("Tab"))); // Text1(1), Text1(3), もどる, img1, img2, img3, 設　定
    game_->key("Return");
    const QColor empty = game_->pixel(SettingsEmptySpot);
    QVERIFY2(game_->waitForColour(preview(0), empty, 5000, 3), qPrintable(GameDriver::describe(game_->pixel(preview(0)))));
    QVERIFY(near(game_->pixel(preview(5)), fixtureColour(1, 5), 20));
    // Back to 0 to 9 with the shortest countdown, applied by Space.
    game_->click(SettingsFirst);
    game_->key({"ctrl+a", "0"});
    game_->click(SettingsCountdown);
    game_->key({"ctrl+a", QString::number(CountdownBeats), "shift+Tab", "space"});
    QVERIFY(game_->waitForColour(preview(0), fixtureColour(1, 0), 5000));
    game_->click(SettingsBack);
    QVERIFY(game_->waitForScreen(SlotTitle));
    QVERIFY(game_->waitForColour(BigPicture, fixtureColour(0, 0), 5000));
}

void E2eInput::keyboardPlay(const QString& startKey, const QString& stopKey)
{
    QVERIFY2(!spinning(*game_), "a play was already running");
    game_->key(startKey);
    QVERIFY2(waitForSpin(*game_), qPrintable(QStringLiteral("%1 started no spin").arg(startKey)));
    QVERIFY2(!near(game_->pixel(CornerTopLeft), cornerPicture(), 20), "the start left the corners filled");
    game_->key(stopKey);
    QVERIFY2(waitForLanding(*game_, cornerPicture(), LandingTimeoutMs),
             qPrintable(QStringLiteral("%1 did not stop the spin: no landing").arg(stopKey)));
    QVERIFY2(!spinning(*game_, 200), "it spins on after landing");
}

void E2eInput::keyboardPlaysInARow_data()
{
    QTest::addColumn<QString>("startKey");
    QTest::addColumn<QString>("stopKey");
    QTest::newRow("3 then 3") << "3" << "3";
    QTest::newRow("1 then 2") << "1" << "2";
    QTest::newRow("1 then 3") << "1" << "3";
    QTest::newRow("3 then 2") << "3" << "2";
    QTest::newRow("3 then 3 again") << "3" << "3";
}

void E2eInput::keyboardPlaysInARow()
{
    QFETCH(QString, startKey);
    QFETCH(QString, stopKey);
    QVERIFY(game_->waitForScreen(SlotTitle));
    STEP(keyboardPlay(startKey, stopKey));
}

void E2eInput::keyboardPlaysAfterAnotherKey_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("typed"); // typed as a character rather than pressed as a key
    QTest::addColumn<QString>("startKey");
    QTest::addColumn<QString>("stopKey");
    QTest::newRow("Shift") << "shift" << false << "3" << "3";
    QTest::newRow("arrow") << "Left" << false << "1" << "2";
    QTest::newRow("letter") << "a" << false << "1" << "3";
    QTest::newRow("full-width digit") << QStringLiteral("１") << true << "3" << "2";
    QTest::newRow("5") << "5" << false << "3" << "3";
}

void E2eInput::keyboardPlaysAfterAnotherKey()
{
    QFETCH(QString, first);
    QFETCH(bool, typed);
    QFETCH(QString, startKey);
    QFETCH(QString, stopKey);
    if (typed)
        game_->type(first);
    else
        game_->key(first);
    QVERIFY2(!spinning(*game_), "that key started a play");
    STEP(keyboardPlay(startKey, stopKey));
}

void E2eInput::heldKeyDuringSpin()
{
    game_->key("3");
    QVERIFY(waitForSpin(*game_));
    // Held past the keyboard's repeat delay: every repeated 1 is ignored while it spins.
    game_->keyDown("1");
    QThread::msleep(1200);
    game_->keyUp("1");
    QVERIFY2(spinning(*game_), "the held 1 stopped the spin");
    game_->key("2");
    QVERIFY2(waitForLanding(*game_, cornerPicture(), LandingTimeoutMs), "2 after a held key did not stop the spin");
}

void E2eInput::keysWithFocusOn_data()
{
    QTest::addColumn<QPoint>("clicked");
    QTest::addColumn<QColor>("bigPictureAfterClick"); // invalid: not looked at
    QTest::addColumn<QString>("startKey");
    QTest::addColumn<QString>("stopKey");
    QTest::newRow("Text1") << SlotText << QColor() << "1" << "2";
    QTest::newRow("a button after a click on it") << SlotStop << QColor() << "3" << "3";
    QTest::newRow("after a thumbnail click") << thumbnail(3) << fixtureColour(1, 3) << "1" << "3";
}

void E2eInput::keysWithFocusOn()
{
    QFETCH(QPoint, clicked);
    QFETCH(QColor, bigPictureAfterClick);
    QFETCH(QString, startKey);
    QFETCH(QString, stopKey);
    game_->click(clicked);
    if (bigPictureAfterClick.isValid())
        QVERIFY(game_->waitForColour(BigPicture, bigPictureAfterClick, 5000));
    STEP(keyboardPlay(startKey, stopKey));
}

void E2eInput::doubleClickOnBigPictureStartsOnePlay()
{
    QVERIFY(!spinning(*game_));
    game_->doubleClick(BigPicture);
    QVERIFY(waitForSpin(*game_));
    // The second press of the double-click did not stop it: still spinning well after.
    QThread::msleep(300);
    QVERIFY2(spinning(*game_), "the double-click stopped the play it started");
    game_->click(BigPicture);
    QVERIFY2(waitForLanding(*game_, cornerPicture(), LandingTimeoutMs), "a click did not stop the spin");
}

void E2eInput::doubleClickOnThumbnailPreviewsIt()
{
    game_->doubleClick(thumbnail(6));
    // The preview empties the corners: they show the big picture below them.
    QVERIFY(game_->waitForColour(BigPicture, fixtureColour(1, 6), 5000));
    QVERIFY(game_->waitForColour(CornerTopLeft, fixtureColour(1, 6), 5000));
    QVERIFY2(!spinning(*game_), "a thumbnail double-click started a play");
    // The screen still takes a play by keys afterwards.
    STEP(keyboardPlay("1", "2"));
}

QTEST_GUILESS_MAIN(E2eInput)
#include "e2e_input.moc"
