// The big screen on a real X server with a window manager: F11 puts every
// screen in full screen, zoomed as a whole; places, pictures, clicks and the
// presenter remote's Page Down / Page Up work there as at 1x, and Esc brings
// back the 1x window exactly. Run at 1920 x 1080 and 3840 x 2160.
#include "GameDriver.h"
#include "Places.h"

#include <QDir>
#include <QTest>

#include <memory>

using namespace e2e;
using namespace e2e::places;

namespace {

constexpr int CountdownBeats = 2;
constexpr int LandingTimeoutMs = CountdownBeats * 1000 + 5000;

// Places of the slot screen that show its look: pictures, the highlight
// frame, a green panel, a decoration over the large picture.
struct SamplePoint {
    const char* name;
    QPoint twips;
};
const SamplePoint SlotSamples[] = {
    {"big picture", BigPicture},
    {"thumbnail 2", thumbnail(2)},
    {"thumbnail 7", thumbnail(7)},
    {"top row 3", topRow(3)},
    {"corner", CornerTopLeft},
    {"frame", {2280 + 37, 5800}},
    {"panel", {450, 3000}},
    {"decoration", centreOf(4320, 1800, 495, 495)},
    {"background", {1950, 9900}},
};

} // namespace

class E2eZoom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void menuGoesFullScreen();
    void settingsAtFullScreen();
    void slotScreenAtFullScreen();
    void remoteStartsAndStops();
    void clicksAtZoomedPlaces();
    void escBringsBackTheWindowExactly();
    void cleanupTestCase();

private:
    bool coversScreen();
    QList<QColor> slotSamples();

    QProcess windowManager_;
    std::unique_ptr<GameDriver> game_;
    QSize screen_;
};

bool E2eZoom::coversScreen()
{
    return game_->waitUntil([&] { return game_->windowRect() == QRect(QPoint(0, 0), screen_); }, 10000);
}

QList<QColor> E2eZoom::slotSamples()
{
    QList<QColor> colours;
    for (const SamplePoint& sample : SlotSamples)
        colours << game_->pixel(sample.twips);
    return colours;
}

void E2eZoom::initTestCase()
{
    QVERIFY2(GameDriver::startWindowManager(windowManager_), "no window manager");
    game_ = std::make_unique<GameDriver>();
    screen_ = game_->rootSize();
    QVERIFY(screen_.width() >= 1920);
    QVERIFY(game_->waitForScreen(MenuTitle));
    QVERIFY(game_->waitForColour(MenuSlot + QPoint(-450, 0), QColor(255, 255, 192), 10000, 3));
}

void E2eZoom::menuGoesFullScreen()
{
    const QRect normal = game_->windowRect();
    QCOMPARE(normal.size(), designSize(MenuTitle).toSize());
    game_->key("F11");
    QVERIFY2(coversScreen(), qPrintable(QStringLiteral("menu at %1x%2").arg(game_->windowRect().width()).arg(game_->windowRect().height())));
    // The zoomed すろっと in its face colour, edge to edge of its zoomed box.
    for (const QPoint& at : {MenuSlot, MenuSlot + QPoint(-500, 0), MenuSlot + QPoint(500, 0)})
        QVERIFY(game_->waitForColour(at, QColor(255, 255, 192), 5000, 3));
    QVERIFY(game_->waitForColour(MenuQuit, QColor(255, 192, 255), 5000, 3));
    // Esc and F11 again: the same 1x window, then full screen once more.
    game_->key("Escape");
    QVERIFY(game_->waitUntil([&] { return game_->windowRect() == normal; }, 10000));
    game_->key("F11");
    QVERIFY(coversScreen());
}

void E2eZoom::settingsAtFullScreen()
{
    // Full screen carries over to the settings screen; its edit boxes and
    // buttons take clicks and keys at their zoomed places.
    game_->click(MenuSettings);
    QVERIFY(game_->waitForScreen(SettingsTitle));
    QVERIFY(coversScreen());
    QVERIFY(game_->waitForColour(preview(3), fixtureColour(1, 3), 5000));
    game_->click(folderButton(1));
    QVERIFY(game_->waitForColour(preview(3), fixtureColour(2, 3), 5000));
    QVERIFY(game_->waitForColour(folderButton(1) + QPoint(-300, 0), QColor(255, 128, 128), 5000, 3));
    game_->click(folderButton(0));
    QVERIFY(game_->waitForColour(preview(3), fixtureColour(1, 3), 5000));
    game_->click(SettingsCountdown);
    game_->key({"ctrl+a", QString::number(CountdownBeats)});
    game_->click(SettingsApply);
    game_->click(SettingsBack);
    QVERIFY(game_->waitForScreen(SlotTitle));
    QVERIFY(coversScreen());
}

void E2eZoom::slotScreenAtFullScreen()
{
    QVERIFY(game_->waitForColour(thumbnail(7), fixtureColour(1, 7), 5000));
    QVERIFY(game_->waitForColour(topRow(3), fixtureColour(2, 3), 5000));
    QVERIFY(game_->waitForColour(BigPicture, fixtureColour(0, 0), 5000));
    // The frame and the panels in their colours at their zoomed places.
    QVERIFY(game_->waitForColour({450, 3000}, QColor(192, 255, 192), 5000, 3));
    QVERIFY(!near(game_->pixel({2280 + 37, 5800}), QColor(255, 255, 204), 30));
}

void E2eZoom::remoteStartsAndStops()
{
    // Page Down starts, Page Up stops, Page Down while counting down does
    // nothing: the play lands on time and no new spin starts.
    game_->click(topRow(3));
    QVERIFY(game_->waitForColour(BigPicture, fixtureColour(2, 3), 5000));
    game_->key("Next");
    QVERIFY2(waitForSpin(*game_), "Page Down started no spin");
    game_->key("Prior");
    QVERIFY2(game_->waitUntil([&] { return !spinning(*game_); }, 5000), "Page Up did not stop the spin");
    game_->key("Next");
    QVERIFY(waitForLanding(*game_, fixtureColour(2, 3), LandingTimeoutMs));
    QVERIFY2(!spinning(*game_, 500), "Page Down during the countdown started a play");
    const QImage shot = game_->grabScreen();
    QVERIFY(!shot.isNull());
    QDir().mkpath(QStringLiteral(POKO_SCREENSHOT_DIR));
    QVERIFY(shot.save(QStringLiteral(POKO_SCREENSHOT_DIR "/slot-fullscreen-%1x%2.png").arg(screen_.width()).arg(screen_.height())));
}

void E2eZoom::clicksAtZoomedPlaces()
{
    game_->click(thumbnail(6));
    QVERIFY(game_->waitForColour(BigPicture, fixtureColour(1, 6), 5000));
    // The landed corners are emptied, so the new picture shows through them.
    // Waited for, not read once: a frame this large reaches the X server in
    // several pieces, and a read can fall between them.
    QVERIFY(game_->waitForColour(CornerTopLeft, fixtureColour(1, 6), 5000));
    game_->click(SlotStart);
    QVERIFY2(waitForSpin(*game_), "すたーと at its zoomed place started no spin");
    game_->click(BigPicture);
    QVERIFY(waitForLanding(*game_, fixtureColour(2, 3), LandingTimeoutMs));
}

void E2eZoom::escBringsBackTheWindowExactly()
{
    const QList<QColor> zoomed = slotSamples();
    game_->key("Escape");
    const QSize design = designSize(SlotTitle).toSize();
    QVERIFY(game_->waitUntil([&] { return game_->windowRect().size() == design; }, 10000));
    const QRect normal = game_->windowRect();
    // Opened centred, as a 1x slot screen opens.
    QVERIFY(qAbs(normal.center().x() - screen_.width() / 2) <= 1);
    QTest::qWait(300);
    const QList<QColor> plain = slotSamples();
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // Solid places match closely; the decoration is drawn smoothly scaled.
        const int tolerance = QByteArray(SlotSamples[i].name) == "decoration" ? 60 : 6;
        QVERIFY2(near(zoomed[i], plain[i], tolerance),
                 qPrintable(QStringLiteral("%1: %2 zoomed, %3 at 1x")
                                .arg(SlotSamples[i].name, GameDriver::describe(zoomed[i]), GameDriver::describe(plain[i]))));
    }
    game_->key("F11");
    QVERIFY(coversScreen());
    game_->key("Escape");
    QVERIFY(game_->waitUntil([&] { return game_->windowRect() == normal; }, 10000));
}

void E2eZoom::cleanupTestCase()
{
    game_->click(SlotEnd);
    QVERIFY(game_->waitForScreen(MenuTitle));
    game_->click(MenuQuit);
    QCOMPARE(game_->waitForExit(10000), 0);
    windowManager_.terminate();
    windowManager_.waitForFinished(5000);
}

QTEST_MAIN(E2eZoom)
#include "e2e_zoom.moc"
