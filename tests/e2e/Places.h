#pragma once
// Places on the three screens, in twips of the window's client area, taken
// from the screens' layout.
#include "GameDriver.h"

namespace e2e::places {

// Menu.
inline constexpr QPoint MenuSlot = centreOf(480, 1320, 1215, 1215);   // すろっと
inline constexpr QPoint MenuQuit = centreOf(3240, 1920, 975, 615);    // 終了
inline constexpr QPoint MenuSettings = centreOf(2040, 1920, 975, 615); // 設定

// Settings.
inline constexpr QPoint SettingsFirst = centreOf(2640, 480, 495, 495);     // Text1(0)
inline constexpr QPoint SettingsLast = centreOf(3720, 480, 495, 495);      // Text1(1)
inline constexpr QPoint SettingsCountdown = centreOf(2640, 1200, 495, 495); // Text1(2)
inline constexpr QPoint SettingsApply = centreOf(2400, 3000, 1575, 375);   // 設　定
inline constexpr QPoint SettingsBack = centreOf(6840, 6120, 1215, 735);    // もどる
inline constexpr QPoint SettingsEmptySpot = {6000, 4000};                  // window background
constexpr QPoint folderButton(int i) { return centreOf(360, 5160 + 600 * i, 855, 375); }
constexpr QPoint preview(int i)
{
    return centreOf(1920 + 960 * (i % 5), i < 5 ? 4800 : 6000, 735, 735);
}

// Slot screen.
inline constexpr QPoint BigPicture = centreOf(3120, 1680, 8145, 8145);
inline constexpr QPoint CornerTopLeft = centreOf(2760, 1440, 1455, 1455);
inline constexpr QPoint CornerBottomRight = centreOf(10200, 8640, 1455, 1455);
inline constexpr QPoint SlotStart = centreOf(360, 7440, 1335, 1215);   // すたーと
inline constexpr QPoint SlotStop = centreOf(360, 9000, 1335, 1215);    // すとっぷ
inline constexpr QPoint SlotSettings = centreOf(12840, 8040, 1095, 855); // 設定
inline constexpr QPoint SlotEnd = centreOf(12840, 9240, 1095, 855);    // おしまい
inline constexpr QPoint SlotText = centreOf(2040, 1200, 150, 270);     // Text1
constexpr QPoint thumbnail(int i)
{
    return centreOf(i < 5 ? 600 : 12960, (i < 5 ? 1560 : 1680) + 1080 * (i % 5), 915, 915);
}
constexpr QPoint topRow(int i)
{
    constexpr int lefts[10] = {225, 960, 1680, 2400, 3240, 10800, 11520, 12240, 12960, 13680};
    return centreOf(lefts[i], i == 0 ? 225 : 240, 600, 600);
}

} // namespace e2e::places

namespace e2e {

// The big picture flickers (a new picture every 50 ms) only while it spins;
// the countdown shows one picture a second.
inline bool spinning(GameDriver& game, int ms = 350)
{
    return game.colourChanges(places::BigPicture, ms) >= 3;
}

inline bool waitForSpin(GameDriver& game, int timeoutMs = 5000)
{
    return game.waitUntil([&] { return spinning(game); }, timeoutMs);
}

// A finished play fills the corners with the chosen top-row picture.
inline bool waitForLanding(GameDriver& game, const QColor& corner, int timeoutMs)
{
    return game.waitForColour(places::CornerTopLeft, corner, timeoutMs)
        && game.waitForColour(places::CornerBottomRight, corner, 1000);
}

} // namespace e2e
