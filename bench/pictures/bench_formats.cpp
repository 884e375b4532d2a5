// Every format's 12-MP picture loaded into the 543-pixel box (LoadPictureFile)
// next to the format's own command-line decoder on the same file at its
// smallest output (djpeg -scale 1/8, dwebp -scale, heif-convert to raw YUV);
// then every file of the hostile corpus, whose worst single load is the
// figure that counts: no file may hold the screen.
// Our side: the process's CPU time (HEIF and AVIF decode on helper threads
// too) and wall time, median of a few runs. The tools:
// user + system CPU time of the child process and its wall time, which
// includes starting it (about 2 ms for a small program).
#include "PictureEncoders.h"
#include "PictureFixtures.h"
#include "media/Pictures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

// Every load in this benchmark asks for a picture that fits 543x543.
constexpr QSize Box(543, 543);
// The medians and worst cases below are each taken over this many runs.
constexpr int Runs = 5;

// Gradients, waves and sensor-like noise: compresses like a photo.
QImage photoLike(QSize size)
{
    // The fixed seed makes the picture identical on every run, so file sizes and timings are
    // comparable between runs.
    QImage image(size, QImage::Format_RGB888);
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        // The row's own term is computed once per row: a ramp up to 80 plus a cosine wave of about
        // ±35.
        const int down = int(80 * y / size.height() + 35 * std::cos(y / 47.0));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits of the state minus 8 give noise from -8 to 7.
            const int noise = int(seed >> 28) - 8;
            // v adds a horizontal ramp up to 90 and a ±40 wave to the row term. Each channel is
            // clamped to 0..255, and the third channel falls as v rises.
            const int v = int(90 * x / size.width() + 40 * std::sin(x / 61.0)) + down;
            line[3 * x] = uchar(std::clamp(v + noise + 30, 0, 255));
            line[3 * x + 1] = uchar(std::clamp(v + noise, 0, 255));
            line[3 * x + 2] = uchar(std::clamp(200 - v / 2 + noise, 0, 255));
        }
    }
    return image;
}

// Both times are in milliseconds.
struct Cost {
    double cpu = 0;
    double wall = 0;
};

Cost measure(const std::function<void()>& work)
{
    timespec start {}, end {};
    QElapsedTimer timer;
    // Process CPU time counts every thread, so decoding done on helper threads is included. The
    // wall timer runs inside the CPU window.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    timer.start();
    work();
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return {double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6, wall};
}

// This is user plus system time of all child processes waited for so far. Only the difference
// around one run gives that run's cost.
double childrenCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    // Seconds times 1e3 plus microseconds divided by 1e3 gives milliseconds.
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

Cost runTool(const QString& program, const QStringList& args)
{
    // Read before the start so that the difference afterwards covers only this tool.
    const double before = childrenCpuMs();
    QElapsedTimer timer;
    timer.start();
    QProcess tool;
    tool.start(program, args);
    // A tool that times out, ends abnormally or exits non-zero yields {-1, -1}, which then enters
    // the median like any other figure.
    const bool ok = tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    // Wall time includes starting the process, unlike our side's figures.
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    if (!ok)
        return {-1, -1};
    return {childrenCpuMs() - before, wall};
}

// CPU and wall medians are taken independently, so the pair can come from different runs. With
// Runs = 5, each is the third smallest. Callers always pass Runs costs.
Cost medianOf(const std::vector<Cost>& costs)
{
    std::vector<double> cpu, wall;
    for (const Cost& c : costs) {
        cpu.push_back(c.cpu);
        wall.push_back(c.wall);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

// One 12-MP picture in one encoding and the outside decoder to compare it with. An empty tool
// means only our load is timed.
struct Format {
    const char* name;
    QByteArray bytes;
    QString tool;
    QStringList args;   // %IN is the file
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--load") == 0) {
        // One file loaded ten times, for a profiler or a quick look.
        for (int i = 0; i < 10; ++i) {
            bool loaded = false;
            const Cost c = measure([&] { loaded = !LoadPictureFile(QString::fromLocal8Bit(argv[2]), Box).isNull(); });
            std::printf("%.1f ms CPU, %.1f ms wall, %s\n", c.cpu, c.wall, loaded ? "shown" : "stand-by");
        }
        return 0;
    }
    QTemporaryDir dir;
    const QString null = QStringLiteral("/dev/null");
    std::printf("writing 12-MP (4000x3000) photo-like pictures in every format...\n");
    std::fflush(stdout);
    const QImage photo = photoLike({4000, 3000});
    // Both HEIF tool entries write their output here, overwriting it on every run.
    const QString yuv = dir.filePath(QStringLiteral("out.y4m"));
    // dwebp is asked for 543x407, the box-fitted size of a 4000x3000 picture (3000 * 543 / 4000 =
    // 407.25). TIFF and PNG have no tool.
    const std::vector<Format> formats = {
        {"JPEG baseline 4:2:0", Encoders::jpeg(photo, {.quality = 92}), "djpeg", {"-scale", "1/8", "-outfile", null, "%IN"}},
        {"JPEG progressive 4:4:4", Encoders::jpeg(photo, {.progressive = true, .sampling = 444, .quality = 92}), "djpeg",
         {"-scale", "1/8", "-outfile", null, "%IN"}},
        {"JPEG arithmetic", Encoders::jpeg(photo, {.arithmetic = true, .quality = 92}), "djpeg",
         {"-scale", "1/8", "-outfile", null, "%IN"}},
        {"WebP lossy q80", Encoders::webp(photo, false, 80), "dwebp", {"-scale", "543", "407", "-ppm", "-o", null, "%IN"}},
        {"HEIC q50", Encoders::heif(photo, Encoders::HeifCodec::Hevc, 1, {}, 0, 50), "heif-convert", {"%IN", yuv}},
        {"AVIF q50", Encoders::heif(photo, Encoders::HeifCodec::Av1, 1, {}, 0, 50), "heif-convert", {"%IN", yuv}},
        {"TIFF deflate", Encoders::tiff(photo), {}, {}},
        {"PNG 8-bit", Encoders::solidPng({4000, 3000}, 8, QColor(200, 80, 40)), {}, {}},
    };
    std::printf("\nload into %dx%d: median of %d runs (ms); tool: its own decoder at its smallest output\n",
                Box.width(), Box.height(), Runs);
    std::printf("%-24s %7s %9s %9s   %-14s %9s %9s\n", "format", "MB", "ours.cpu", "ours.wall", "tool", "tool.cpu",
                "tool.wall");
    for (const Format& f : formats) {
        // Every format is written under the same .jpg name regardless of its content, replacing
        // the previous one.
        const QString path = dir.filePath(QStringLiteral("n0.jpg"));
        if (f.bytes.isEmpty() || !Fixtures::write(path, f.bytes)) {
            std::printf("%-24s could not be made\n", f.name);
            continue;
        }
        // The untimed first load warms the page cache and the decoders, and records whether the
        // picture was accepted.
        const bool loaded = !LoadPictureFile(path, Box).isNull();
        std::vector<Cost> ours, tool;
        QStringList args = f.args;
        args.replaceInStrings(QStringLiteral("%IN"), path);
        // Our load and the tool alternate within each run, so both see similar machine conditions.
        for (int i = 0; i < Runs; ++i) {
            ours.push_back(measure([&] { LoadPictureFile(path, Box); }));
            if (!f.tool.isEmpty())
                tool.push_back(runTool(f.tool, args));
        }
        const Cost o = medianOf(ours);
        std::printf("%-24s %7.2f %9.1f %9.1f   ", f.name, double(f.bytes.size()) / 1e6, o.cpu, o.wall);
        // Formats without a tool print dashes in the tool columns.
        if (tool.empty()) {
            std::printf("%-14s %9s %9s", "-", "-", "-");
        } else {
            const Cost t = medianOf(tool);
            std::printf("%-14s %9.1f %9.1f", qPrintable(f.tool), t.cpu, t.wall);
        }
        std::printf("%s\n", loaded ? "" : "  (refused)");
        // Flushing after each row shows progress line by line even when the output is piped.
        std::fflush(stdout);
    }

    std::printf("\nwriting the hostile corpus...\n");
    std::fflush(stdout);
    // The 256x256 fixtures below are the bases from which most hostile files are derived.
    const QByteArray small = Encoders::jpeg(photoLike({256, 256}));
    const QByteArray progressive = Encoders::jpeg(photoLike({256, 256}), {.progressive = true});
    const QByteArray webp = Encoders::webp(photoLike({256, 256}));
    const QByteArray heic = Encoders::heif(photoLike({256, 256}), Encoders::HeifCodec::Hevc);
    // Each entry is one oversized or malformed file. Results are only printed, never checked, so a
    // slow or accepted file does not change the exit status.
    const std::vector<std::pair<const char*, QByteArray>> hostile = {
        {"64k tiny COM segments", Encoders::withSegments(small, 0xFE, 65536, 2)},
        {"64k tiny APP1 segments", Encoders::withSegments(small, 0xE1, 65536, 2)},
        {"1,000 APP2 segments of 64 KB", Encoders::withSegments(small, 0xE2, 1000, 65533)},
        {"250 APP1 segments of 64 KB (allowed)", Encoders::withSegments(small, 0xE1, 250, 65533)},
        {"12-MP 16-bit PNG", Encoders::solidPng({4000, 3000}, 16, QColor(200, 80, 40))},
        {"16-MP 8-bit RGB PNG (allowed)", Encoders::solidPng({4608, 3472}, 8, QColor(200, 80, 40))},
        {"JPEG header claiming 65535x65535", Fixtures::withFrameSize(small, 65535, 65535)},
        {"JPEG header claiming 16384x16384", Fixtures::withFrameSize(small, 16384, 16384)},
        {"progressive, 5000 empty scans", Fixtures::withEmptyScans(Fixtures::withFrameSize(progressive, 4000, 3000), 5000)},
        {"progressive, 100 empty scans", Fixtures::withEmptyScans(progressive, 100)},
        {"WebP claiming 16383x16383", Fixtures::webpClaiming(webp, 16383, 16383)},
        {"HEIC claiming 16000x16000", Fixtures::heifClaiming(heic, 16000, 16000)},
        {"HEIC claiming 4000x3000", Fixtures::heifClaiming(heic, 4000, 3000)},
        {"random bytes, 64 MB", [] {
             // The fixed generator seed makes these 64 MB the same on every run. The first byte
             // 'x' differs from the first byte of the JPEG, PNG, TIFF and RIFF signatures.
             QByteArray r(64 * 1024 * 1024, Qt::Uninitialized);
             // 64 MB divides evenly into quint32 words, so the whole buffer is filled.
             QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(r.data()), r.size() / 4);
             r[0] = 'x';
             return r;
         }()},
    };
    std::printf("\nhostile files: one load into %dx%d each, worst of %d runs (ms)\n", Box.width(), Box.height(), Runs);
    std::printf("%-40s %8s %9s %9s %s\n", "file", "MB", "cpu.max", "wall.max", "result");
    double worstCpu = 0, worstWall = 0;
    // Every hostile file reuses the name n1.jpg, overwriting the previous one.
    for (const auto& [name, bytes] : hostile) {
        const QString path = dir.filePath(QStringLiteral("n1.jpg"));
        Fixtures::write(path, bytes);
        bool loaded = false;
        // The maxima start at zero, and the times measured are never negative.
        Cost worst;
        // loaded keeps the result of the last run only; the runs of one file are expected to
        // agree.
        for (int i = 0; i < Runs; ++i) {
            const Cost c = measure([&] { loaded = !LoadPictureFile(path, Box).isNull(); });
            worst.cpu = std::max(worst.cpu, c.cpu);
            worst.wall = std::max(worst.wall, c.wall);
        }
        worstCpu = std::max(worstCpu, worst.cpu);
        worstWall = std::max(worstWall, worst.wall);
        std::printf("%-40s %8.2f %9.1f %9.1f %s\n", name, double(bytes.size()) / 1e6, worst.cpu, worst.wall,
                    loaded ? "shown" : "stand-by");
        std::fflush(stdout);
    }
    // The figure held against the goal is the maximum over every file and run. Exceeding it shows
    // only in the output: the program still returns 0.
    std::printf("\nworst single load of the hostile corpus: %.1f ms CPU, %.1f ms wall (goal: <= 250 ms)\n", worstCpu,
                worstWall);
    return 0;
}
