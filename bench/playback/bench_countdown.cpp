// How close the countdown's one-second beats come to 1000 ms on the real
// slot screen: real event loop, the screen's own timer, 12-MP pictures
// decoded on every beat, real painting (run it on an X server).
//
// Each play spins for a moment, then すとっぷ; the first interval runs from
// the stop to the first beat, the others from beat to beat, up to the
// landing. Plays go on until the asked number of intervals is reached.
#include "BenchArgs.h"
#include "BenchGame.h"

#include "app/Module1.h"
#include "roulette/SlotForm.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace bench;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int wanted = 10;
    bool silent = false;
    Args("bench_countdown [--intervals N] [--silent]")
        .number("--intervals", wanted)
        .flag("--silent", silent)
        .parse(app.arguments());
    PhotoGame game(silent);
    SlotForm& slot = game.slot();
    TickLog log(slot);

    std::printf("\ncountdown of %d beats a play; deviation of each interval from 1000 ms\n", int(Module1::CountdownSteps));
    std::printf("%-5s %-5s %12s %12s %12s\n", "play", "beat", "interval ms", "deviation", "handler ms");
    std::vector<double> deviations;
    std::vector<double> handler;
    for (int play = 1; int(deviations.size()) < wanted; ++play) {
        slot.Command1_Click(); // すたーと
        runEventLoop(700);
        log.clear();
        const qint64 stopNs = log.nowNs();
        slot.Command2_Click(); // すとっぷ
        runEventLoop(Module1::CountdownSteps * 1000 + 3000, [&slot] { return slot.play().PlayState == Idle; });
        qint64 previous = stopNs;
        int beat = 0;
        for (const Tick& t : log.ticks()) {
            if (t.stateBefore != CountingDown || int(deviations.size()) >= wanted)
                continue;
            const double interval = double(t.startNs - previous) / 1e6;
            previous = t.startNs;
            deviations.push_back(std::abs(interval - 1000.0));
            handler.push_back(double(t.endNs - t.startNs) / 1e6);
            std::printf("%-5d %-5d %12.2f %+12.2f %12.2f\n", play, ++beat, interval, interval - 1000.0,
                        handler.back());
        }
        runEventLoop(300);
    }
    std::printf("\ncountdown deviation from 1000 ms over %zu intervals: median %.2f ms, p99 %.2f ms, max %.2f ms "
                "(target p99 <= 5 ms)\n",
                deviations.size(), median(deviations), percentile(deviations, 99), percentile(deviations, 100));
    std::printf("beat handler (decode + cue): median %.2f ms\n", median(handler));
    return 0;
}
