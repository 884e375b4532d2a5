// Entering the slot screen with phone photos: すろっと on the menu to the slot
// screen shown with all twenty boxes filled (ten thumbnails and the top row,
// each photo 12 MP), against the same move with tiny pictures. The extra time
// is set against the loader's own decode time of the same twenty files at
// their boxes' sizes, divided among the decoder threads: the bound the
// screen load can reach when every core decodes.
//
// Run it on an X server (scripts/with-xvfb). Moves alternate between the two
// folders so that a change in the machine's load touches both alike.
#include "BenchArgs.h"
#include "BenchGame.h"

#include "app/Module1.h"
#include "app/PictureCounts.h"
#include "app/Moves.h"
#include "app/Screens.h"
#include "forms/Fonts.h"
#include "media/DecodePool.h"
#include "media/Sound.h"
#include "roulette/SlotForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

using namespace bench;

namespace {

struct SilentPlayer final : MciPlayer {
    void setFileName(const QString&) override {}
    bool command(const QString&) override { return true; }
};

struct Entry {
    double wallMs;
    double cpuMs; // all threads
};

qint64 processCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// From the menu of a program started in `folder`: すろっと, then おしまい.
Entry enterOnce(const QString& folder)
{
    Screens::destroyAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Module1::StartUp(folder);
    runEventLoop(100);
    QElapsedTimer wall;
    const qint64 cpu0 = processCpuNs();
    wall.start();
    Moves::MenuToSlot();
    // Shown: the move has loaded every box; the first frame follows.
    QCoreApplication::processEvents();
    const Entry e{double(wall.nsecsElapsed()) / 1e6, double(processCpuNs() - cpu0) / 1e6};
    runEventLoop(50);
    return e;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int runs = 9;
    Args("bench_entry [--runs N]").number("--runs", runs).parse(app.arguments());
    printPlatform();
    QApplication::setQuitOnLastWindowClosed(false);
    forms::installLook();
    SetPlayerFactory([] { return std::make_unique<SilentPlayer>(); });
    std::printf("writing twenty 12-MP photo-like JPEGs (img1/ and img2/) and a tiny-picture folder...\n");
    std::fflush(stdout);
    PhotoFolder photos({4000, 3000}, false, {4000, 3000});
    PhotoFolder tiny({160, 120}, false, {160, 120});
    std::printf("load average: %s\n", qPrintable(loadAverage()));

    std::vector<double> photoWall, tinyWall, photoCpu, tinyCpu, serialWall;
    enterOnce(tiny.path()); // warm-up: fonts, plug-ins, the first windows
    enterOnce(photos.path());
    for (int i = 0; i < runs; ++i) {
        const Entry t = enterOnce(tiny.path());
        const Entry p = enterOnce(photos.path());
        // As before the decoder threads: every picture read where it is put.
        DecodePool::setSharedThreads(0);
        const Entry serial = enterOnce(photos.path());
        DecodePool::setSharedThreads(DecodePool::MachineCores);
        serialWall.push_back(serial.wallMs);
        tinyWall.push_back(t.wallMs);
        tinyCpu.push_back(t.cpuMs);
        photoWall.push_back(p.wallMs);
        photoCpu.push_back(p.cpuMs);
        std::printf("run %2d: tiny %7.1f ms (%.1f ms CPU), photos %7.1f ms (%.1f ms CPU), photos one by one %7.1f ms\n",
                    i + 1, t.wallMs, t.cpuMs, p.wallMs, p.cpuMs, serial.wallMs);
        std::fflush(stdout);
    }
    // The same files at the sizes the screen decodes them at.
    SlotForm& slot = Screens::slot().get();
    QStringList thumbs, topRow;
    for (int i = 0; i < Module1::PicturesPerFolder; ++i) {
        thumbs << QDir(photos.path()).filePath(QStringLiteral("img1/n%1.jpg").arg(i));
        topRow << QDir(photos.path()).filePath(QStringLiteral("img2/n%1.jpg").arg(i));
    }
    const DecodeTimes a = timeDecodes(thumbs, slot.Image2(0).decodeSize(), 1);
    const DecodeTimes b = timeDecodes(topRow, slot.Image5(0).decodeSize(), 1);
    const int cores = DecodePool::shared().threads();
    const double cpuSum = a.cpuSum() + b.cpuSum(), wallSum = a.wallSum() + b.wallSum();
    const double extraWall = median(photoWall) - median(tinyWall);
    const double extraCpu = median(photoCpu) - median(tinyCpu);
    std::printf("\nslot-screen entry, median of %d: tiny pictures %.1f ms, 12-MP photos %.1f ms: %.1f ms more\n", runs,
                median(tinyWall), median(photoWall), extraWall);
    std::printf("the same photos read one by one on the screen's thread (no decoder threads): %.1f ms, %.1f ms more\n",
                median(serialWall), median(serialWall) - median(tinyWall));
    std::printf("CPU of all threads, median: tiny %.1f ms, photos %.1f ms: %.1f ms more\n", median(tinyCpu),
                median(photoCpu), extraCpu);
    std::printf("the loader alone on the twenty files, one after another: %.1f ms CPU, %.1f ms wall\n", cpuSum,
                wallSum);
    std::printf("bound: sum / %d cores = %.1f ms (from CPU time), %.1f ms (from wall time)\n", cores, cpuSum / cores,
                wallSum / cores);
    std::printf("extra / bound: %.2f (CPU-time bound), %.2f (wall-time bound); goal <= 1.15\n",
                extraWall / (cpuSum / cores), extraWall / (wallSum / cores));
    std::printf("extra CPU / the loader's CPU: %.2f (the cost of decoding on the pool)\n", extraCpu / cpuSum);
    std::printf("load average after the runs: %s\n", qPrintable(loadAverage()));
    Screens::destroyAll();
    return 0;
}
