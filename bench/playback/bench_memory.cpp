// Resident memory during a long spin with 12-MP pictures: the slot screen on
// screen, a spin started with すたーと, then the tick handler called directly
// as fast as it runs (the screen's own timer is switched off so that only
// these calls tick). After each tick the pending events are processed, so the
// picture box paints every picture as it would on a real spin.
// RSS and its peak come from /proc/self/status (VmRSS, VmHWM); the peak is
// reset once the slot screen is up, so that writing the test pictures (a
// 4000x3000 image in memory) does not count.
#include "BenchArgs.h"
#include "BenchGame.h"

#include "roulette/SlotForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

using namespace bench;

namespace {

// Linux: "5" sets VmHWM back to the current RSS.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        std::printf("note: could not reset the peak RSS; it includes writing the test pictures\n");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int ticks = 10000;
    bool silent = false;
    Args("bench_memory [--ticks N (at least 200)] [--silent]")
        .number("--ticks", ticks, 200)
        .flag("--silent", silent)
        .parse(app.arguments());
    PhotoGame game(silent);
    SlotForm& slot = game.slot();
    resetPeak();
    const qint64 shownKb = statusKb("VmRSS:");

    slot.Command1_Click(); // すたーと
    slot.Timer1->setEnabled(false);
    std::printf("\nslot screen on screen: RSS %.1f MB (peak reset here)\n", shownKb / 1024.0);
    std::printf("%8s %10s %10s %12s\n", "ticks", "RSS MB", "peak MB", "ms/tick");
    QElapsedTimer clock;
    clock.start();
    qint64 at100 = 0;
    qint64 sinceMs = 0;
    int since = 0;
    for (int n = 1; n <= ticks; ++n) {
        slot.Timer1_Timer();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (n == 100 || n % 1000 == 0 || n == ticks) {
            const qint64 rss = statusKb("VmRSS:");
            if (n == 100)
                at100 = rss;
            const qint64 now = clock.elapsed();
            std::printf("%8d %10.1f %10.1f %12.1f\n", n, rss / 1024.0, statusKb("VmHWM:") / 1024.0,
                        double(now - sinceMs) / (n - since));
            std::fflush(stdout);
            sinceMs = now;
            since = n;
        }
    }
    const qint64 atEnd = statusKb("VmRSS:");
    std::printf("\nRSS after 100 ticks %.1f MB, after %d ticks %.1f MB: growth %+.2f MB (target <= 2 MB); "
                "peak RSS %.1f MB\n",
                at100 / 1024.0, ticks, atEnd / 1024.0, (atEnd - at100) / 1024.0, statusKb("VmHWM:") / 1024.0);
    return 0;
}
