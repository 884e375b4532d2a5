/*
 * Runs the real game as a child process on the current X server and drives it the way a user
 * would. The constructor lets a caller change the fixture folder before the program starts. It
 * then connects to X and launches the program from that folder. waitForScreen finds a top-level
 * window by its _NET_WM_NAME and stores it in window_ and title_. click, pixel and toWindow all
 * work on that stored window, so a screen must be waited for first. Input goes through the xdotool
 * program in root coordinates. Colours are read back with xcb_get_image, and the waitUntil loop
 * turns these one-off reads into timed waits.
 */
#include "GameDriver.h"

#include <QProcessEnvironment>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace e2e {

namespace {

// Qt's default double-click time is 400 ms; a little more for a busy machine.
constexpr int DoubleClickMs = 600;

xcb_atom_t intern(xcb_connection_t* conn, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, uint16_t(std::strlen(name)), name), nullptr);
    // A failed request yields XCB_ATOM_NONE instead of a null dereference.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

bool near(const QColor& a, const QColor& b, int tolerance)
{
    // The tolerance is inclusive and applies to each channel separately, not to a summed distance.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString GameDriver::describe(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

GameDriver::GameDriver(const std::function<void(FixtureFolder&)>& prepare)
{
    // prepare runs before the program starts, so the pictures it rewrites are the ones the program
    // reads.
    if (prepare)
        prepare(folder_);
    conn_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn_))
        qFatal("no X server (run through scripts/with-xvfb)");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
    netWmName_ = intern(conn_, "_NET_WM_NAME");
    utf8_ = intern(conn_, "UTF8_STRING");

    // The program opens its windows on this X server, whatever platform the
    // tests around it were told to use.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    // Relative paths the program opens then resolve inside the fixture folder.
    process_.setWorkingDirectory(folder_.path());
    process_.start(folder_.executable(), {});
    if (!process_.waitForStarted(10000))
        qFatal("cannot start %s", qPrintable(folder_.executable()));
    sinceClick_.start();
}

GameDriver::~GameDriver()
{
    // A program still running at teardown is killed, so it cannot outlive the test.
    if (running()) {
        process_.kill();
        process_.waitForFinished(10000);
    }
    xcb_disconnect(conn_);
}

unsigned GameDriver::findWindow(const QString& title)
{
    // Without a window manager the program's windows are children of the
    // root; with one, children of its frames.
    return findWindowBelow(root_, title.toUtf8(), 2);
}

unsigned GameDriver::findWindowBelow(unsigned parent, const QByteArray& title, int depth)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, parent), nullptr);
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    unsigned found = 0;
    // X lists children from bottom to top of the stacking order, so walking backwards makes the
    // topmost matching window win.
    for (int i = count - 1; i >= 0 && !found; --i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        // Unmapped windows are neither matched nor searched below.
        if (!viewable)
            continue;
        // Reads up to 256 32-bit units (1024 bytes) of the UTF-8 title; the match is an exact byte
        // comparison.
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, children[i], netWmName_, utf8_, 0, 256), nullptr);
        if (name) {
            const QByteArray text(static_cast<const char*>(xcb_get_property_value(name)),
                                  xcb_get_property_value_length(name));
            if (text == title)
                found = children[i];
            std::free(name);
        }
        // Searching the children of a window cost one less depth level; findWindow passes depth 2,
        // which covers the root's children and their children.
        if (!found && depth > 1)
            found = findWindowBelow(children[i], title, depth - 1);
    }
    std::free(tree);
    return found;
}

bool GameDriver::waitForScreen(const QString& title, int timeoutMs)
{
    unsigned window = 0;
    if (!waitUntil([&] { return (window = findWindow(title)) != 0; }, timeoutMs))
        return false;
    // window_ and title_ change only on success, so after a timeout the earlier screen stays
    // current.
    window_ = window;
    title_ = title;
    return true;
}

bool GameDriver::screenShown(const QString& title)
{
    // Checks for a window without changing the stored one.
    return findWindow(title) != 0;
}

QPoint GameDriver::origin()
{
    // The window's own geometry is relative to its parent, which is a frame when a window manager
    // runs. Translating (0, 0) to the root gives the true screen position, or (0, 0) if the reply
    // fails.
    xcb_translate_coordinates_reply_t* reply =
        xcb_translate_coordinates_reply(conn_, xcb_translate_coordinates(conn_, window_, root_, 0, 0), nullptr);
    const QPoint at = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
    std::free(reply);
    return at;
}

QRect GameDriver::windowRect()
{
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, window_), nullptr);
    const QSize size = geometry ? QSize(geometry->width, geometry->height) : QSize();
    std::free(geometry);
    return QRect(origin(), size);
}

QSize GameDriver::rootSize()
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
    return QSize(screen->width_in_pixels, screen->height_in_pixels);
}

QPoint GameDriver::toWindow(QPoint twips)
{
    const QSizeF design = designSize(title_);
    const QSize now = windowRect().size();
    if (design.isEmpty() || now == design.toSize())
        return QPoint(px(twips.x()), px(twips.y()));
    // The scale never drops below 1, and the design area is centred in the window. Example: design
    // 640x480 in a 1280x1000 window gives scale 2 and offset (0, 20). Then (1500, 1500) maps to
    // (200, 220).
    const double scale = std::max(1.0, std::min(now.width() / design.width(), now.height() / design.height()));
    const QPointF offset((now.width() - std::lround(design.width() * scale)) / 2,
                         (now.height() - std::lround(design.height() * scale)) / 2);
    return (offset + QPointF(twips) / 15.0 * scale).toPoint();
}

bool GameDriver::startWindowManager(QProcess& manager)
{
    // stdout is discarded and stderr is kept, so the manager's errors still show in the test log.
    manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    manager.setStandardOutputFile(QProcess::nullDevice());
    manager.start(QStringLiteral(POKO_WINDOW_MANAGER), {});
    if (!manager.waitForStarted(10000))
        return false;
    // A running manager names itself on the root window.
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    const xcb_atom_t check = intern(conn, "_NET_SUPPORTING_WM_CHECK");
    bool running = false;
    // Polls every 10 ms, up to 1000 times (about 10 seconds), on a separate connection. The caller
    // owns the manager process.
    for (int i = 0; i < 1000 && !running; ++i) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(conn, xcb_get_property(conn, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        running = reply && xcb_get_property_value_length(reply) > 0;
        std::free(reply);
        if (!running)
            QThread::msleep(10);
    }
    xcb_disconnect(conn);
    return running;
}

void GameDriver::xdotool(const QStringList& args)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QStringLiteral(POKO_XDOTOOL), args);
    // A failed xdotool run only warns, so the test finds out through its following checks.
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        qWarning("xdotool %s failed", qPrintable(args.join(QLatin1Char(' '))));
}

void GameDriver::click(QPoint twips)
{
    const QPoint at = origin() + toWindow(twips);
    // A second click within 8 pixels and 600 ms of the last one waits out the rest of that time,
    // so it cannot be taken as a double click. Example: a click 200 ms after one at the same spot
    // sleeps 400 ms first.
    if ((at - lastClick_).manhattanLength() < 8 && sinceClick_.elapsed() < DoubleClickMs)
        QThread::msleep(unsigned(DoubleClickMs - sinceClick_.elapsed()));
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("1")});
    lastClick_ = at;
    sinceClick_.restart();
}

void GameDriver::doubleClick(QPoint twips)
{
    const QPoint at = origin() + toWindow(twips);
    if ((at - lastClick_).manhattanLength() < 8 && sinceClick_.elapsed() < DoubleClickMs)
        QThread::msleep(unsigned(DoubleClickMs - sinceClick_.elapsed()));
    // The two presses come 80 ms apart, well inside the double-click time.
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
             QStringLiteral("1")});
    lastClick_ = at;
    sinceClick_.restart();
}

void GameDriver::key(const QStringList& keys)
{
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys);
}

void GameDriver::keyDown(const QString& name)
{
    // Every keyDown must be matched by a keyUp, or the key stays held for later input.
    xdotool({QStringLiteral("keydown"), name});
}

void GameDriver::keyUp(const QString& name)
{
    xdotool({QStringLiteral("keyup"), name});
}

void GameDriver::type(const QString& text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
}

QColor GameDriver::pixel(QPoint twips)
{
    // Here the coordinates stay relative to the window, because the image is read from window_
    // itself rather than from the root.
    const QPoint at = toWindow(twips);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, int16_t(at.x()), int16_t(at.y()), 1, 1, ~0u),
        nullptr);
    QColor colour;
    // Shallow visuals and failed replies give an invalid QColor.
    if (reply && xcb_get_image_data_length(reply) >= 3 && reply->depth >= 24) {
        // 24-bit true colour in 32-bit pixels, little-endian: blue, green, red.
        const uint8_t* data = xcb_get_image_data(reply);
        colour = QColor(data[2], data[1], data[0]);
    }
    std::free(reply);
    return colour;
}

QImage GameDriver::grabScreen()
{
    const QSize size = rootSize();
    QImage image(size, QImage::Format_RGB32);
    // Row bands keep each reply well below the X protocol's request limit.
    constexpr int Band = 64;
    for (int top = 0; top < size.height(); top += Band) {
        // The last band may be shorter: a height of 1000 gives 15 bands of 64 rows, then one of
        // 40.
        const int rows = std::min(Band, size.height() - top);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, int16_t(top), uint16_t(size.width()), uint16_t(rows), ~0u),
            nullptr);
        // Any band that fails discards the whole grab and returns a null image.
        if (!reply || reply->depth < 24 || xcb_get_image_data_length(reply) < size.width() * rows * 4) {
            std::free(reply);
            return {};
        }
        const uint8_t* data = xcb_get_image_data(reply);
        for (int y = 0; y < rows; ++y)
            std::memcpy(image.scanLine(top + y), data + size_t(y) * size_t(size.width()) * 4, size_t(size.width()) * 4);
        std::free(reply);
    }
    return image;
}

bool GameDriver::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The condition is checked before the clock, so even a timeout of 0 tests it once.
        if (condition())
            return true;
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
}

bool GameDriver::waitForColour(QPoint twips, const QColor& expected, int timeoutMs, int tolerance)
{
    return waitUntil([&] { return near(pixel(twips), expected, tolerance); }, timeoutMs);
}

int GameDriver::colourChanges(QPoint twips, int ms)
{
    QElapsedTimer clock;
    clock.start();
    QColor last = pixel(twips);
    int changes = 0;
    // Samples every 5 ms and compares with the last colour counted, not the last one sampled. A
    // slow drift therefore counts once it is more than 10 from that colour in some channel.
    while (clock.elapsed() < ms) {
        QThread::msleep(5);
        const QColor now = pixel(twips);
        if (!near(now, last, 10)) {
            ++changes;
            last = now;
        }
    }
    return changes;
}

int GameDriver::waitForExit(int timeoutMs)
{
    if (running() && !process_.waitForFinished(timeoutMs))
        return -1;
    // A timeout and a crash both return -1; otherwise the exit code is returned. After an earlier
    // exit, the stored status is used.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

} // namespace e2e
