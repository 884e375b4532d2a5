/*
 * Builds the setup the playback benchmarks share and measures it. photoLike draws a seeded
 * synthetic picture, PhotoFolder::fill writes such pictures as JPEGs into the game's folder layout
 * and copies the shipped sounds, and the PhotoFolder constructor exits with status 2 on any
 * failure. startOnSlotScreen starts the program in that folder, moves it to the slot screen and
 * spins the event loop until the window is exposed; PhotoGame runs folder then start through its
 * member order. TickLog puts a timing wrapper in place of the slot timer's handler and restores
 * the direct connection when destroyed. The rest are timing and statistics helpers over thread CPU
 * clocks and /proc.
 */
#include "BenchGame.h"

#include "app/Module1.h"
#include "app/PictureCounts.h"
#include "app/Moves.h"
#include "app/Screens.h"
#include "forms/Fonts.h"
#include "media/Pictures.h"
#include "media/Sound.h"
#include "roulette/SlotForm.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace bench {

QImage photoLike(QSize size, quint32 seed)
{
    const int w = size.width();
    const int h = size.height();
    QImage image(size, QImage::Format_RGB888);
    // Per-picture look: where the waves lie and how the colours lean.
    quint32 s = seed * 2654435761u + 1;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        // The top 24 bits of the state over 2^24, so every draw lies in [0, 1).
        return double(s >> 8) / double(1u << 24);
    };
    const double phaseX = next() * 100, phaseY = next() * 100;
    const double waveX = 40 + next() * 60, waveY = 30 + next() * 50;
    // Each tint lies in -30..29 and shifts one channel for the whole picture.
    const int tint[3] = {int(next() * 60) - 30, int(next() * 60) - 30, int(next() * 60) - 30};
    // Column and row terms are computed once each, so the pixel loop below only adds them: w + h
    // sine evaluations instead of w * h.
    std::vector<int> across(static_cast<size_t>(w)), shadeX(static_cast<size_t>(w));
    std::vector<int> down(static_cast<size_t>(h)), shadeY(static_cast<size_t>(h));
    for (int x = 0; x < w; ++x) {
        across[size_t(x)] = int(90.0 * x / w + 40 * std::sin((x + phaseX) / waveX) + 18 * std::sin(x / 6.7));
        shadeX[size_t(x)] = int(64 + 63 * std::sin((x + phaseY) / (w / 5.0)));
    }
    for (int y = 0; y < h; ++y) {
        down[size_t(y)] = int(80.0 * y / h + 35 * std::cos((y + phaseY) / waveY) + 14 * std::sin(y / 5.3));
        shadeY[size_t(y)] = int(64 + 63 * std::cos((y + phaseX) / (h / 4.0)));
    }
    // A second generator, so the per-pixel noise draws never change the per-picture look drawn
    // from s.
    quint32 noise = seed | 1;
    for (int y = 0; y < h; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // Three 4-bit fields of one state give the per-channel noise, each in -8..7.
            const int n0 = int((noise >> 27) & 15) - 8;
            const int n1 = int((noise >> 22) & 15) - 8;
            const int n2 = int((noise >> 17) & 15) - 8;
            // A soft two-dimensional light on top of the separable bands.
            const int light = (shadeX[size_t(x)] * shadeY[size_t(y)]) >> 7;
            const int v = across[size_t(x)] + down[size_t(y)];
            line[3 * x] = uchar(std::clamp(v + light / 2 + tint[0] + n0 + 20, 0, 255));
            line[3 * x + 1] = uchar(std::clamp(v + light / 3 + tint[1] + n1, 0, 255));
            // Blue falls as v rises, so the picture shifts from blue toward red and green across
            // the bands.
            line[3 * x + 2] = uchar(std::clamp(210 - v / 2 + light / 4 + tint[2] + n2, 0, 255));
        }
    }
    return image;
}

namespace {

bool writeJpeg(const QString& path, const QImage& image, qint64* bytes, bool progressive = false)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(92);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        return false;
    // Adds to *bytes rather than setting it, so the caller starts it at zero and gets a total over
    // many files.
    if (bytes)
        *bytes += QFileInfo(path).size();
    return true;
}

bool copyShippedSounds(const QDir& root)
{
    const QDir shipped(QStringLiteral(POKO_SHIPPED_DIR "/sound"));
    root.mkpath(QStringLiteral("sound"));
    bool ok = true;
    for (const char* cue : {"start.wav", "omo.wav", "stop.wav", "don.wav", "fan.wav"}) {
        const QString name = QString::fromLatin1(cue);
        // The copy comes before `&& ok`, so every cue is still tried after one fails; QFile::copy
        // also fails when the target already exists.
        ok = QFile::copy(shipped.filePath(name), root.filePath(QStringLiteral("sound/") + name)) && ok;
    }
    return ok;
}

} // namespace

bool PhotoFolder::fill(const QString& rootPath, QSize photo, qint64* img1Bytes, bool progressive, QSize topRow)
{
    using namespace Module1;
    const QDir root(rootPath);
    bool ok = root.mkpath(QStringLiteral("img"));
    // A fixed 640x480 picture with seed 99, written for every folder regardless of the sizes asked
    // for.
    ok = writeJpeg(root.filePath(QStringLiteral("img/n.jpg")), photoLike({640, 480}, 99), nullptr) && ok;
    // img1 holds the photos played and img2 the top row's pictures; any other
    // folder holds 800x600 ones. Every picture has a seed of its own.
    for (int folder = 1; folder <= PictureFolders; ++folder) {
        const QString dir = QStringLiteral("img%1").arg(folder);
        ok = root.mkpath(dir) && ok;
        for (int i = 0; i < PicturesPerFolder; ++i) {
            const QString file = root.filePath(dir + QStringLiteral("/n%1.jpg").arg(i));
            // Seeds: img1 uses 1..10, img2 uses 20..29 and img3 uses 40..49 (20 * (folder - 1) +
            // i), so no two pictures share one.
            if (folder == 1)
                ok = writeJpeg(file, photoLike(photo, quint32(i + 1)), img1Bytes, progressive) && ok;
            else
                ok = writeJpeg(file, photoLike(folder == 2 ? topRow : QSize(800, 600), quint32(20 * (folder - 1) + i)),
                               nullptr) && ok;
        }
    }
    // The sounds are copied even when a picture failed, because the copy is evaluated before ok.
    return copyShippedSounds(root) && ok;
}

PhotoFolder::PhotoFolder(QSize photo, bool progressive, QSize topRow)
{
    // fill runs only when the temporary directory was created; img1Bytes_ starts at 0, so it
    // receives img1's total.
    if (!dir_.isValid() || !fill(dir_.path(), photo, &img1Bytes_, progressive, topRow)) {
        std::fprintf(stderr, "could not write the game folder in %s\n", qPrintable(dir_.path()));
        std::exit(2);
    }
}

namespace {

// A cue player that accepts every command and makes no sound.
struct SilentPlayer final : MciPlayer {
    void setFileName(const QString&) override {}
    bool command(const QString&) override { return true; }
};

} // namespace

SlotForm& startOnSlotScreen(const QString& folder, bool silentPlayers)
{
    if (silentPlayers)
        SetPlayerFactory([] { return std::make_unique<SilentPlayer>(); });
    // As main() does after making the application object.
    QApplication::setQuitOnLastWindowClosed(false);
    forms::installLook();
    Module1::StartUp(folder);
    // すろっと on the menu.
    Moves::MenuToSlot();
    SlotForm& slot = Screens::slot().get();
    // On screen: exposed, then a little time for the first frames to settle.
    runEventLoop(5000, [&slot] { return slot.windowHandle() && slot.windowHandle()->isExposed(); });
    runEventLoop(500);
    return slot;
}

namespace {

QSize announcePhotos()
{
    printPlatform();
    // Printed here because this runs in folder_'s initializer, before the long writing of the
    // photos.
    std::printf("writing ten 4000x3000 photo-like JPEGs...\n");
    std::fflush(stdout);
    return {4000, 3000};
}

} // namespace

// folder_ is declared before slot_, so the folder is filled before the program starts in it.
PhotoGame::PhotoGame(bool silentPlayers)
    : folder_(announcePhotos()), slot_(startOnSlotScreen(folder_.path(), silentPlayers))
{
}

void runEventLoop(int ms, const std::function<bool()>& stop)
{
    // A real loop that sleeps between events, as the program's own exec() does.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    // A precise timer so the deadline is not rounded to a coarser timer slot.
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(ms);
    QTimer check;
    if (stop) {
        // A condition that already holds returns without running any events.
        if (stop())
            return;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (stop())
                loop.quit();
        });
        // The condition is polled every 20 ms; the loop ends at the poll or the deadline,
        // whichever comes first.
        check.start(20);
    }
    loop.exec();
}

TickLog::TickLog(SlotForm& slot)
    : slot_(slot)
{
    clock_.start();
    ticks_.reserve(4096);
    // The wrapper takes the handler's place on the timer's signal.
    QObject::disconnect(slot.Timer1, &forms::FormTimer::Timer, &slot, &SlotForm::Timer1_Timer);
    QObject::connect(slot.Timer1, &forms::FormTimer::Timer, &slot, [this] {
        Tick t{};
        // The state is read before the handler runs, since the handler may change it.
        t.stateBefore = slot_.play().PlayState;
        const qint64 cpu = threadCpuNs();
        t.startNs = clock_.nsecsElapsed();
        slot_.Timer1_Timer();
        t.endNs = clock_.nsecsElapsed();
        t.cpuNs = threadCpuNs() - cpu;
        ticks_.push_back(t);
    });
}

TickLog::~TickLog()
{
    // Removes every connection from Timer1's signal whose context is the slot, including the
    // wrapper, before putting the handler back.
    QObject::disconnect(slot_.Timer1, &forms::FormTimer::Timer, &slot_, nullptr);
    QObject::connect(slot_.Timer1, &forms::FormTimer::Timer, &slot_, &SlotForm::Timer1_Timer);
}

double DecodeTimes::cpuSum() const
{
    double sum = 0;
    for (double ms : cpuMs)
        sum += ms;
    return sum;
}

double DecodeTimes::wallSum() const
{
    double sum = 0;
    for (double ms : wallMs)
        sum += ms;
    return sum;
}

DecodeTimes timeDecodes(const QStringList& files, QSize size, int rounds)
{
    DecodeTimes t;
    t.cpuMs.assign(size_t(files.size()), 0);
    t.wallMs.assign(size_t(files.size()), 0);
    for (int round = 0; round < rounds; ++round)
        for (qsizetype i = 0; i < files.size(); ++i) {
            QElapsedTimer wall;
            const qint64 cpu0 = threadCpuNs();
            wall.start();
            const QImage picture = LoadPictureFile(files[i], size);
            // Each pass adds its share divided by rounds, so the total is the mean: with 2 rounds,
            // 30 ms and 34 ms give 32 ms.
            t.wallMs[size_t(i)] += double(wall.nsecsElapsed()) / 1e6 / rounds;
            t.cpuMs[size_t(i)] += double(threadCpuNs() - cpu0) / 1e6 / rounds;
            if (picture.isNull())
                std::fprintf(stderr, "note: %s did not load\n", qPrintable(files[i]));
        }
    return t;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    // The first three fields of /proc/loadavg (1, 5 and 15 minutes); "?" when the file cannot be
    // opened.
    return QString::fromLatin1(file.readAll().split(' ').mid(0, 3).join(' '));
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Seconds and nanoseconds combined into one nanosecond count.
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key(field);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Ten values at p = 99 give rank ceil(9.9) = 10, index 9, the maximum; p = 0 clamps to rank 1,
    // the minimum.
    const double rank = std::ceil(p / 100.0 * double(values.size()));
    const size_t index = size_t(std::clamp(rank, 1.0, double(values.size()))) - 1;
    return values[index];
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // Four values give the mean of indices 1 and 2; five give index 2.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printPlatform()
{
    const QString platform = QGuiApplication::platformName();
    // Anything but xcb prints the note.
    std::printf("platform: %s%s\n", qPrintable(platform),
                platform == QStringLiteral("xcb") ? "" : "  (NOT a real X server: run through scripts/with-xvfb)");
}

} // namespace bench
