#pragma once
// Plays the real program as a person does: starts the built executable in a
// fresh fixture folder, finds its windows on the X server by their titles,
// clicks and types through real X input events (xdotool, XTEST) at places
// given in twips of the window's client area, and reads back pixels and the
// exit status. Nothing here calls into the program's code.
#include "FixtureFolder.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSizeF>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

struct xcb_connection_t;

namespace e2e {

// Window titles of the three screens.
inline const QString MenuTitle = QStringLiteral("めにゅー");
inline const QString SettingsTitle = QStringLiteral("設定");
inline const QString SlotTitle = QStringLiteral("ぽこぽこぴくちゃ");

// Client areas of the three screens at 1x, in pixels.
inline QSizeF designSize(const QString& title)
{
    if (title == MenuTitle)
        return {316, 213};
    if (title == SettingsTitle)
        return {570, 508};
    if (title == SlotTitle)
        return {970, 710};
    return {};
}

// Layout places are written in twips, 15 to a pixel.
constexpr int px(int twips) { return (twips + 7) / 15; }
// The centre of a box given in twips.
constexpr QPoint centreOf(int left, int top, int width, int height) { return {left + width / 2, top + height / 2}; }

// Every channel within the tolerance.
bool near(const QColor& a, const QColor& b, int tolerance);

class GameDriver {
public:
    // `prepare` may change the fixture folder before the program starts.
    explicit GameDriver(const std::function<void(FixtureFolder&)>& prepare = {});
    // Ends the program if it still runs.
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    const FixtureFolder& folder() const { return folder_; }

    // Waits until a window with this title is shown and makes it the window
    // that places refer to. False on time-out.
    bool waitForScreen(const QString& title, int timeoutMs = 20000);
    // Whether a window with this title is shown now.
    bool screenShown(const QString& title);
    QString screen() const { return title_; }
    // Top-left corner of the current screen's client area on the X screen.
    QPoint origin();
    // The current screen's client area on the X screen.
    QRect windowRect();
    // Size of the X screen.
    QSize rootSize();
    // Where a place given in twips lies in the window: at 1x 15 twips to a
    // pixel; a window larger than its design (full screen, maximised) shows
    // the design zoomed by one factor and centred.
    QPoint toWindow(QPoint twips);

    // Starts a window manager on the X server (full screen needs one) and
    // waits until it runs; the next windows are framed by it.
    static bool startWindowManager(QProcess& manager);

    // Real input. Places are twips in the current screen. A click never
    // becomes the second half of a double-click: a click at the place of the
    // previous one waits out the double-click time first.
    void click(QPoint twips);
    void doubleClick(QPoint twips);
    // Keys by xdotool's names, one press and release each: "3", "shift+Tab", "Return".
    void key(const QStringList& keys);
    void key(const QString& name) { key(QStringList{name}); }
    void keyDown(const QString& name);
    void keyUp(const QString& name);
    // Characters typed as they are, e.g. a full-width digit.
    void type(const QString& text);

    // Reading the screen back.
    QColor pixel(QPoint twips);
    // The whole X screen as it shows now.
    QImage grabScreen();
    // Polls the place until its colour is near the expected one.
    bool waitForColour(QPoint twips, const QColor& expected, int timeoutMs, int tolerance = 20);
    // Polls until the condition holds; false on time-out.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs);
    // How often the colour at the place changes within the time.
    int colourChanges(QPoint twips, int ms);

    // The program's exit code once it has ended by itself; -1 when it still
    // runs after the time or did not end normally.
    int waitForExit(int timeoutMs);
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // The program's process, e.g. to send it a signal mid-play.
    qint64 processId() const { return process_.processId(); }

    // The colour the place shows, for messages.
    static QString describe(const QColor& c);

private:
    void xdotool(const QStringList& args);
    unsigned findWindow(const QString& title);
    unsigned findWindowBelow(unsigned parent, const QByteArray& title, int depth);

    FixtureFolder folder_;
    QProcess process_;
    xcb_connection_t* conn_ = nullptr;
    unsigned root_ = 0;
    unsigned window_ = 0;
    unsigned netWmName_ = 0;
    unsigned utf8_ = 0;
    QString title_;
    QPoint lastClick_{-100, -100};
    QElapsedTimer sinceClick_;
};

} // namespace e2e
