// Start-up time of the real program: from just before the process is spawned
// to the menu on screen, as an X client watching the server sees it.
//
// Run it on an X server (scripts/with-xvfb). It listens for windows being
// mapped on the root window, spawns the executable, notes when the menu
// window (titled めにゅー) is mapped, then reads back one pixel of the
// すろっと button until it shows the button's face colour: that is the first
// frame of the menu that a player can see. The program is then ended with
// SIGTERM. One warm-up run fills the disk cache and the font cache first;
// the figure is the median of the runs after it.
//
// By default the executable runs from its own portable folder with the
// shipped pictures. --photos copies it into a temporary folder whose img1/
// holds ten 12-MP photo-like JPEGs: the settings screen loads their previews
// at start-up.
#include "BenchArgs.h"
#include "BenchGame.h"
#include "app/PictureCounts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The すろっと button on the menu: its rectangle in pixels is (32, 88, 81, 81).
// A point in the lower part of its face, away from the border and the caption.
constexpr int ProbeX = 32 + 40;
constexpr int ProbeY = 88 + 70;

// The button's face is flat &H00C0FFFF, pale yellow (255, 255, 192). Before
// the first frame the window shows nothing of that tint.
bool buttonFace(const int rgb[3])
{
    return rgb[0] >= 235 && rgb[1] >= 235 && rgb[2] >= 170 && rgb[2] <= rgb[0] - 20;
}

class XWatch {
public:
    XWatch()
    {
        conn_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn_)) {
            std::fprintf(stderr, "no X server (run through scripts/with-xvfb)\n");
            std::exit(2);
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        netWmName_ = atom("_NET_WM_NAME");
        xcb_flush(conn_);
    }
    ~XWatch() { xcb_disconnect(conn_); }

    // Drops the events that came in while nothing was waiting.
    void drain()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_))
            std::free(e);
    }

    // The next window mapped whose title is `title`; 0 on time-out.
    xcb_window_t waitForMappedWindow(const QByteArray& title, int timeoutMs, Clock::time_point t0)
    {
        const int fd = xcb_get_file_descriptor(conn_);
        while (msSince(t0) < timeoutMs) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                xcb_window_t mapped = 0;
                if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY)
                    mapped = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
                std::free(e);
                if (mapped && windowTitle(mapped) == title)
                    return mapped;
            }
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 5);
        }
        return 0;
    }

    // Red, green and blue of one pixel of the window; false when unreadable.
    bool pixel(xcb_window_t window, int x, int y, int rgb[3])
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(x), int16_t(y), 1, 1, ~0u),
            nullptr);
        if (!reply)
            return false;
        const int length = xcb_get_image_data_length(reply);
        const uint8_t* data = xcb_get_image_data(reply);
        const bool ok = length >= 3 && reply->depth >= 24;
        if (ok) {
            // 24-bit true colour in 32-bit pixels, little-endian: B, G, R.
            rgb[0] = data[2];
            rgb[1] = data[1];
            rgb[2] = data[0];
        }
        std::free(reply);
        return ok;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

    QByteArray windowTitle(xcb_window_t window)
    {
        for (xcb_atom_t property : {netWmName_, xcb_atom_t(XCB_ATOM_WM_NAME)}) {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                conn_, xcb_get_property(conn_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
            QByteArray title;
            if (reply) {
                title = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                   xcb_get_property_value_length(reply));
                std::free(reply);
            }
            if (!title.isEmpty())
                return title;
        }
        return {};
    }

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t netWmName_ = XCB_ATOM_NONE;
};

struct Result {
    bool ok = false;
    double mappedMs = 0;
    double shownMs = 0;
};

Result launchOnce(XWatch& x, const QString& exe)
{
    // The child gets our environment, less a platform override: it must
    // open its windows on this X server.
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QByteArray path = QFile::encodeName(exe);
    char* argv[] = {path.data(), nullptr};

    x.drain();
    Result r;
    pid_t pid = 0;
    const Clock::time_point t0 = Clock::now();
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", path.constData(), std::strerror(errno));
        return r;
    }
    const xcb_window_t menu = x.waitForMappedWindow(QByteArrayLiteral("めにゅー"), 10000, t0);
    if (menu) {
        r.mappedMs = msSince(t0);
        int rgb[3] = {0, 0, 0};
        while (msSince(t0) < 10000) {
            if (x.pixel(menu, ProbeX, ProbeY, rgb) && buttonFace(rgb)) {
                r.shownMs = msSince(t0);
                r.ok = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (!r.ok)
            std::fprintf(stderr, "the menu was mapped but its button read as %d,%d,%d\n", rgb[0], rgb[1], rgb[2]);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 11;
    bool photos = false;
    QString exe = QStringLiteral(POKO_EXECUTABLE);
    bench::Args("bench_startup [--runs N] [--exe PATH] [--photos]")
        .number("--runs", runs)
        .text("--exe", exe)
        .flag("--photos", photos)
        .parse(app.arguments());
    if (!QFileInfo(exe).isExecutable()) {
        std::fprintf(stderr, "no executable at %s\n", qPrintable(exe));
        return 2;
    }
    // The program finds its folders beside its own executable: with --photos
    // it runs from two copies, one with tiny pictures and one with photos,
    // launched in turn so that a change in the machine's load touches both.
    QTemporaryDir copy, tinyCopy;
    QString tinyExe;
    if (photos) {
        auto layOut = [&](const QTemporaryDir& dir, QSize size) {
            const QString target = QDir(dir.path()).filePath(QStringLiteral("pokopoko"));
            if (!QFile::copy(exe, target) || !bench::PhotoFolder::fill(dir.path(), size)) {
                std::fprintf(stderr, "cannot lay out %s\n", qPrintable(dir.path()));
                std::exit(2);
            }
            QFile::setPermissions(target, QFile::permissions(exe));
            return target;
        };
        tinyExe = layOut(tinyCopy, {160, 120});
        exe = layOut(copy, {4000, 3000});
    } else if (!QFileInfo::exists(QFileInfo(exe).dir().filePath(QStringLiteral("img1/n0.jpg")))) {
        std::fprintf(stderr, "note: %s has no img1/ beside it (build the portable_assets target)\n", qPrintable(exe));
    }

    XWatch x;
    std::printf("start-up of %s%s\n", qPrintable(exe), photos ? " (img1/: ten 12-MP JPEGs)" : "");
    std::printf("load average: %s\n", qPrintable(bench::loadAverage()));
    std::printf("%-7s %12s %14s%s\n", "run", "mapped ms", "menu shown ms", photos ? "   tiny pictures: shown ms" : "");
    std::vector<double> mapped, shown, tinyShown;
    for (int i = 0; i <= runs; ++i) {
        const Result r = launchOnce(x, exe);
        const Result t = photos ? launchOnce(x, tinyExe) : Result{true, 0, 0};
        if (!r.ok || !t.ok) {
            std::fprintf(stderr, "run %d: the menu did not appear within 10 s\n", i);
            return 1;
        }
        std::printf("%-7s %12.1f %14.1f", i == 0 ? "warm-up" : qPrintable(QString::number(i)), r.mappedMs, r.shownMs);
        if (photos)
            std::printf(" %27.1f", t.shownMs);
        std::printf("\n");
        std::fflush(stdout);
        if (i > 0) {
            mapped.push_back(r.mappedMs);
            shown.push_back(r.shownMs);
            tinyShown.push_back(t.shownMs);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::printf("\nstart-up to the menu shown%s: median %.1f ms, min %.1f, max %.1f over %d runs (window mapped: "
                "median %.1f ms; target <= 300 ms)\n",
                photos ? " with 12-MP photos in img1/" : "", bench::median(shown), bench::percentile(shown, 0),
                bench::percentile(shown, 100), runs, bench::median(mapped));
    if (photos) {
        // Start-up decodes preview 0 for the settings screen's own load, then
        // every preview of the menu's load, at the preview's size.
        QStringList files = {QDir(copy.path()).filePath(QStringLiteral("img1/n0.jpg"))};
        for (int i = 0; i < Module1::PicturesPerFolder; ++i)
            files << QDir(copy.path()).filePath(QStringLiteral("img1/n%1.jpg").arg(i));
        const bench::DecodeTimes d = bench::timeDecodes(files, QSize(49, 49), 1);
        const int cores = std::max(1, QThread::idealThreadCount());
        const double extra = bench::median(shown) - bench::median(tinyShown);
        std::printf("tiny pictures: median %.1f ms; the photos cost %.1f ms more\n", bench::median(tinyShown), extra);
        std::printf("the loader alone on those eleven decodes: %.1f ms CPU, %.1f ms wall; bound sum / %d cores: "
                    "%.1f ms (CPU), %.1f ms (wall)\n",
                    d.cpuSum(), d.wallSum(), cores, d.cpuSum() / cores, d.wallSum() / cores);
        std::printf("extra / bound: %.2f (CPU-time bound), %.2f (wall-time bound); goal <= 1.15\n",
                    extra / (d.cpuSum() / cores), extra / (d.wallSum() / cores));
        std::printf("load average after the runs: %s\n", qPrintable(bench::loadAverage()));
    }
    return 0;
}
