// Pictures per second during a spin on the real slot screen: the real event
// loop, the screen's own 50 ms timer and real painting (run it on an X server:
// scripts/with-xvfb). img1/ holds ten photo-like 12-MP JPEGs (or 24 or 50 MP,
// baseline or progressive), so every tick shows a file read and decoded for
// the 543x543 picture box, by the decoder threads ahead of it. The limit
// next to the rate comes from the loader's own decode time of the same files.
//
// A picture counts as shown when the large picture box paints a picture it
// has not painted just before. Tick times come from a wrapper around the
// tick handler (see TickLog). Writes every interval to a CSV file and draws
// them over time into a PNG.
#include "BenchArgs.h"
#include "BenchGame.h"
#include "PictureEncoders.h"
#include "app/PictureCounts.h"

#include "media/DecodePool.h"
#include "roulette/SlotForm.h"

#include <QDir>
#include <QElapsedTimer>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace bench;

namespace {

struct Options {
    int runs = 3;
    int seconds = 10;
    QString csv = QStringLiteral("spin-intervals.csv");
    QString plot = QStringLiteral("spin-intervals.png");
    bool silent = false;
    QString format = QStringLiteral("jpeg");   // img1/'s photos: jpeg, jpeg444, heic or webp
    int megapixels = 12;
    bool progressive = false;
    bool fullScreen = false; // the slot screen zoomed to fill the X screen
};

Options parse(const QStringList& args)
{
    Options o;
    Args("bench_spin [--runs N] [--seconds S] [--csv FILE] [--plot FILE.png] [--silent]\n"
         "                  [--megapixels 12|24|50] [--progressive] [--format jpeg|jpeg444|heic|webp] [--fullscreen]")
        .number("--runs", o.runs)
        .number("--seconds", o.seconds)
        .text("--csv", o.csv)
        .text("--plot", o.plot)
        .flag("--silent", o.silent)
        .text("--format", o.format, {QStringLiteral("jpeg"), QStringLiteral("jpeg444"), QStringLiteral("heic"), QStringLiteral("webp")})
        .number("--megapixels", o.megapixels)
        .flag("--progressive", o.progressive)
        .flag("--fullscreen", o.fullScreen)
        .parse(args);
    return o;
}

// img1/n0.jpg ... n9.jpg rewritten with the same photo-like pictures in
// another format, as a phone (HEIC) or a browser (WebP) saves them, or as a
// JPEG without chroma subsampling (4:4:4, as editors save at high quality);
// their total size.
qint64 reencodeImg1(const QString& root, const QString& format, bool progressive)
{
    qint64 total = 0;
    for (int i = 0; i < Module1::PicturesPerFolder; ++i) {
        const QImage photo = photoLike({4000, 3000}, quint32(i + 1));
        const QByteArray bytes = format == QStringLiteral("heic")
            ? Encoders::heif(photo, Encoders::HeifCodec::Hevc, 1, {}, 0, 50)
            : format == QStringLiteral("jpeg444")
            ? Encoders::jpeg(photo, {.progressive = progressive, .sampling = 444, .quality = 92})
            : Encoders::webp(photo, false, 80);
        QFile file(QStringLiteral("%1/img1/n%2.jpg").arg(root).arg(i));
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file.fileName()));
            std::exit(2);
        }
        total += bytes.size();
    }
    return total;
}

// Paints of the large picture box: when, and which picture.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* box, const TickLog& clock)
        : box_(static_cast<forms::PictureBox*>(box)), clock_(clock)
    {
        box->installEventFilter(this);
    }
    struct Paint {
        qint64 ns;
        qint64 key;
    };
    std::vector<Paint> paints;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paints.push_back({clock_.nowNs(), box_->picture().cacheKey()});
        return false;
    }

private:
    forms::PictureBox* box_;
    const TickLog& clock_;
};

struct Run {
    double picturesPerSecond = 0;
    int ticks = 0;
    int shown = 0;
    std::vector<double> atSeconds; // tick times since the start button
    std::vector<double> intervals; // ms, the first one from the start button
    std::vector<double> tickMs;    // wall time in the handler
    std::vector<double> tickCpuMs;
    std::vector<double> paintDelayMs; // tick start to the paint showing its picture
    double cpuShare = 0;             // main thread CPU time over the run's time
    double otherCpuMs = 0;           // main thread CPU per tick outside the handler:
                                     // painting, flushing to X, the event loop
    double processCpuShare = 0;      // all threads' CPU over the run's time (cores busy)
};

qint64 processCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

Run spinOnce(SlotForm& slot, TickLog& log, PaintWatch& watch, int seconds)
{
    log.clear();
    watch.paints.clear();
    const qint64 windowNs = qint64(seconds) * 1'000'000'000;
    const qint64 cpu0 = threadCpuNs();
    const qint64 processCpu0 = processCpuNs();
    // The picture on show before the start does not count when it is painted again.
    const qint64 before = slot.Image1->picture().cacheKey();
    const qint64 t0 = log.nowNs();
    slot.Command1_Click(); // すたーと
    runEventLoop(seconds * 1000 + 20);
    const qint64 cpu = threadCpuNs() - cpu0;
    const qint64 processCpu = processCpuNs() - processCpu0;
    const qint64 t1 = log.nowNs();

    Run r;
    qint64 previous = t0;
    for (const Tick& t : log.ticks()) {
        if (t.startNs - t0 > windowNs)
            break;
        r.atSeconds.push_back(double(t.startNs - t0) / 1e9);
        r.intervals.push_back(double(t.startNs - previous) / 1e6);
        r.tickMs.push_back(double(t.endNs - t.startNs) / 1e6);
        r.tickCpuMs.push_back(double(t.cpuNs) / 1e6);
        previous = t.startNs;
    }
    r.ticks = int(r.intervals.size());
    qint64 lastKey = before;
    for (const PaintWatch::Paint& p : watch.paints) {
        if (p.ns - t0 > windowNs)
            break;
        if (p.key == lastKey)
            continue;
        lastKey = p.key;
        if (p.ns < t0)
            continue;
        ++r.shown;
        // The tick that put this picture in the box: the last one before the paint.
        for (auto it = log.ticks().rbegin(); it != log.ticks().rend(); ++it)
            if (it->endNs <= p.ns) {
                r.paintDelayMs.push_back(double(p.ns - it->startNs) / 1e6);
                break;
            }
    }
    r.picturesPerSecond = double(r.shown) / seconds;
    r.cpuShare = double(cpu) / double(t1 - t0);
    r.processCpuShare = double(processCpu) / double(t1 - t0);
    qint64 handlerCpu = 0;
    for (const Tick& t : log.ticks())
        if (t.startNs <= t1)
            handlerCpu += t.cpuNs;
    r.otherCpuMs = r.ticks ? double(cpu - handlerCpu) / 1e6 / r.ticks : 0;

    // すとっぷ, then let the countdown land so the next run starts from rest.
    slot.Command2_Click();
    runEventLoop(15000, [&slot] { return slot.play().PlayState == Idle; });
    runEventLoop(300);
    return r;
}

// What the decoder threads alone give now: every file twice, all handed to
// the pool at once, in pictures per second of wall time. On a machine shared
// with other work this is the capacity the spin can reach at best.
double poolThroughput(const QStringList& files, QSize size)
{
    QElapsedTimer wall;
    wall.start();
    std::vector<std::shared_ptr<DecodeJob>> jobs;
    for (int round = 0; round < 2; ++round)
        for (const QString& file : files)
            jobs.push_back(DecodePool::shared().decode(CurrentPictureLoader(), file, size));
    for (const auto& job : jobs)
        job->result();
    return double(jobs.size()) / (double(wall.nsecsElapsed()) / 1e9);
}

void writeCsv(const QString& path, const Run& r)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return;
    }
    QTextStream out(&file);
    out << "tick,time_s,interval_ms,handler_ms,handler_cpu_ms\n";
    for (size_t i = 0; i < r.intervals.size(); ++i)
        out << i + 1 << ',' << QString::number(r.atSeconds[i], 'f', 4) << ','
            << QString::number(r.intervals[i], 'f', 3) << ',' << QString::number(r.tickMs[i], 'f', 3) << ','
            << QString::number(r.tickCpuMs[i], 'f', 3) << '\n';
}

void drawPlot(const QString& path, const Run& r, int seconds, const QString& caption, const QString& note)
{
    const QSize size(900, 420);
    const QRect area(70, 50, size.width() - 100, size.height() - 110);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(13);
    p.setFont(font);

    const double top = std::max(100.0, std::ceil(percentile(r.intervals, 100) / 20.0) * 20.0);
    auto x = [&](double s) { return area.left() + s / seconds * area.width(); };
    auto y = [&](double ms) { return area.bottom() - std::min(ms, top) / top * area.height(); };

    p.setPen(QColor(225, 225, 225));
    for (double ms = 10; ms < top + 0.5; ms += 10)
        p.drawLine(QPointF(area.left(), y(ms)), QPointF(area.right(), y(ms)));
    p.setPen(Qt::black);
    p.drawRect(area);
    for (double ms = 0; ms < top + 0.5; ms += 20)
        p.drawText(QRectF(0, y(ms) - 8, area.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(ms));
    for (int s = 0; s <= seconds; ++s)
        p.drawText(QRectF(x(s) - 20, area.bottom() + 4, 40, 16), Qt::AlignCenter, QString::number(s));
    p.drawText(QRectF(area.left(), area.bottom() + 22, area.width(), 16), Qt::AlignCenter,
               QStringLiteral("time since the start button (s)"));
    p.save();
    p.translate(16, area.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-80, -8, 160, 16), Qt::AlignCenter, QStringLiteral("tick interval (ms)"));
    p.restore();

    p.setPen(QPen(QColor(200, 30, 30), 1.5, Qt::DashLine));
    p.drawLine(QPointF(area.left(), y(50)), QPointF(area.right(), y(50)));
    p.drawText(QPointF(area.right() - 40, y(50) - 5), QStringLiteral("50 ms"));

    p.setPen(QPen(QColor(40, 90, 200), 1));
    for (size_t i = 1; i < r.intervals.size(); ++i)
        p.drawLine(QPointF(x(r.atSeconds[i - 1]), y(r.intervals[i - 1])), QPointF(x(r.atSeconds[i]), y(r.intervals[i])));
    p.setBrush(QColor(40, 90, 200));
    for (size_t i = 0; i < r.intervals.size(); ++i)
        p.drawEllipse(QPointF(x(r.atSeconds[i]), y(r.intervals[i])), 1.8, 1.8);

    p.setPen(Qt::black);
    font.setPixelSize(14);
    p.setFont(font);
    p.drawText(QRectF(area.left(), 10, area.width(), 32), Qt::AlignLeft | Qt::AlignVCenter, caption);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRectF(area.left(), size.height() - 22, area.width(), 18), Qt::AlignRight | Qt::AlignVCenter, note);
    p.end();
    if (!image.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Options options = parse(app.arguments());
    printPlatform();
    // Phone-camera sizes: 12 MP (4:3), 24 MP and 50 MP.
    const QSize photo = options.megapixels >= 50 ? QSize(8160, 6120)
        : options.megapixels >= 24              ? QSize(5664, 4248)
                                                : QSize(4000, 3000);
    const QString kind = QStringLiteral("%1-MP %2").arg(options.megapixels).arg(options.progressive ? "progressive" : "baseline");
    std::printf("writing ten %dx%d photo-like %s JPEGs...\n", photo.width(), photo.height(),
                options.progressive ? "progressive" : "baseline");
    std::fflush(stdout);
    PhotoFolder folder(photo, options.progressive);
    std::printf("img1/: ten %s JPEGs, %.1f MB on average\n", qPrintable(kind),
                double(folder.bytesInImg1()) / Module1::PicturesPerFolder / 1e6);

    if (options.format != QStringLiteral("jpeg")) {
        const qint64 bytes = reencodeImg1(folder.path(), options.format, options.progressive);
        std::printf("img1/ rewritten as %s (names kept): %.1f MB on average\n", qPrintable(options.format),
                    double(bytes) / Module1::PicturesPerFolder / 1e6);
    }

    SlotForm& slot = startOnSlotScreen(folder.path(), options.silent);
    if (options.fullScreen) {
        // The geometry a window manager gives a full-screen window; the
        // screen zooms and its pictures are decoded at the zoomed size.
        slot.setGeometry(slot.screen()->geometry());
        runEventLoop(1000);
        std::printf("full screen %dx%d: large picture %dx%d device pixels\n", slot.width(), slot.height(),
                    slot.Image1->decodeSize().width(), slot.Image1->decodeSize().height());
    }
    TickLog log(slot);
    PaintWatch watch(slot.Image1, log);
    const QString loadBefore = loadAverage();
    std::printf("load average: %s\n", qPrintable(loadBefore));

    // The limit, from the loader's own time on the same files at the large
    // box's size: each core decodes one picture after another.
    QStringList files;
    for (int i = 0; i < Module1::PicturesPerFolder; ++i)
        files << QDir(folder.path()).filePath(QStringLiteral("img1/n%1.jpg").arg(i));
    const DecodeTimes decodes = timeDecodes(files, slot.Image1->decodeSize());
    const int cores = DecodePool::shared().threads();
    const double cpuMs = decodes.cpuSum() / files.size(), wallMs = decodes.wallSum() / files.size();
    const double limitCpu = std::min(20.0, cores * 1000.0 / cpuMs);
    const double limitWall = std::min(20.0, cores * 1000.0 / wallMs);
    std::printf("decode of one picture by the loader (this thread, mean of the ten): %.1f ms CPU, %.1f ms wall;\n"
                "limit min(20, %d cores x 1000 / decode ms): %.2f/s from CPU time, %.2f/s from wall time\n",
                cpuMs, wallMs, cores, limitCpu, limitWall);
    const double poolBefore = poolThroughput(files, slot.Image1->decodeSize());
    std::printf("the decoder threads alone, now: %.2f pictures/s\n", poolBefore);

    std::printf("\n%d spins of %d s on the slot screen (%s cue players)\n", options.runs, options.seconds,
                options.silent ? "silent" : "real");
    std::printf("int.*: tick intervals (ms); tick.*: the handler's wall and CPU time (ms); paint.dly: tick start\n"
                "to the box painting its picture (ms); other.cpu: main-thread CPU per tick outside the handler\n"
                "(ms); cpu%%: main-thread CPU over the run's time; cores: all threads' CPU over the run's time\n");
    std::printf("%-4s %6s %6s %10s %8s %8s %8s %9s %9s %10s %9s %6s %6s\n", "run", "ticks", "shown", "pictures/s",
                "int.med", "int.p99", "int.max", "tick.med", "tick.cpu", "paint.dly", "other.cpu", "cpu%", "cores");
    std::vector<Run> runs;
    std::vector<double> all;
    for (int i = 0; i < options.runs; ++i) {
        Run r = spinOnce(slot, log, watch, options.seconds);
        std::printf("%-4d %6d %6d %10.2f %8.2f %8.2f %8.2f %9.2f %9.2f %10.2f %9.2f %6.0f %6.2f\n", i + 1, r.ticks,
                    r.shown, r.picturesPerSecond, median(r.intervals), percentile(r.intervals, 99),
                    percentile(r.intervals, 100), median(r.tickMs), median(r.tickCpuMs), median(r.paintDelayMs),
                    r.otherCpuMs, 100 * r.cpuShare, r.processCpuShare);
        std::fflush(stdout);
        all.insert(all.end(), r.intervals.begin(), r.intervals.end());
        runs.push_back(std::move(r));
    }
    std::vector<double> rates;
    for (const Run& r : runs)
        rates.push_back(r.picturesPerSecond);
    // The run with the median rate is the one written out and drawn.
    std::vector<size_t> order(runs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rates[a] < rates[b]; });
    const Run& typical = runs[order[order.size() / 2]];

    const double rate = median(rates);
    const double poolAfter = poolThroughput(files, slot.Image1->decodeSize());
    const double capacity = std::min(20.0, (poolBefore + poolAfter) / 2);
    std::printf("the decoder threads alone, after the runs: %.2f pictures/s; capacity min(20, mean): %.2f/s\n",
                poolAfter, capacity);
    std::printf("\n%s: pictures shown per second: %.2f (median of %d runs); limit %.2f from CPU time, %.2f from\n"
                "wall time; rate / limit: %.2f (CPU), %.2f (wall); goal >= 0.9, and >= 19.5/s where the limit is 20\n",
                qPrintable(kind), rate, options.runs, limitCpu, limitWall, rate / limitCpu, rate / limitWall);
    std::printf("rate / what the decoder threads alone reached in the same run: %.2f\n", rate / capacity);
    // CPU time does not depend on what else runs: pictures shown per CPU
    // second of the whole program against the loader's own, and what that
    // gives on the cores when nothing else runs.
    std::vector<double> perCpuSecond;
    for (const Run& r : runs)
        perCpuSecond.push_back(r.processCpuShare > 0 ? r.picturesPerSecond / r.processCpuShare : 0);
    const double efficiency = median(perCpuSecond) / (1000.0 / cpuMs);
    std::printf("pictures per CPU second of the program: %.1f (median); the loader alone: %.1f; ratio %.2f;\n"
                "on %d idle cores that is min(20, %.1f) = %.1f pictures/s\n",
                median(perCpuSecond), 1000.0 / cpuMs, efficiency, cores, cores * median(perCpuSecond),
                std::min(20.0, cores * median(perCpuSecond)));
    std::printf("load average after the runs: %s\n", qPrintable(loadAverage()));
    std::printf("tick interval: median %.2f ms, p99 %.2f ms, max %.2f ms (%zu intervals, all runs)\n", median(all),
                percentile(all, 99), percentile(all, 100), all.size());
    std::printf("handler per tick (read + decode + hand to the box): median %.2f ms wall, %.2f ms CPU;\n"
                "main-thread CPU per tick outside it (paint, flush, event loop): %.2f ms\n",
                median(typical.tickMs), median(typical.tickCpuMs), typical.otherCpuMs);

    writeCsv(options.csv, typical);
    const QString caption = QStringLiteral("Spin: ten %5 JPEGs, %1 s — %2 pictures/s, interval median %3 ms, p99 %4 ms")
                                .arg(options.seconds)
                                .arg(typical.picturesPerSecond, 0, 'f', 1)
                                .arg(median(typical.intervals), 0, 'f', 1)
                                .arg(percentile(typical.intervals, 99), 0, 'f', 1)
                                .arg(kind);
    drawPlot(options.plot, typical, options.seconds, caption,
             QStringLiteral("2 shared cores; load average before the runs: %1").arg(loadBefore));
    std::printf("intervals of run %zu: %s, plot: %s\n", order[order.size() / 2] + 1, qPrintable(options.csv),
                qPrintable(options.plot));
    return 0;
}
