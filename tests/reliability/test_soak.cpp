// Ten thousand accelerated plays on the window-less play logic, over random
// ranges, countdown lengths and erase sets within the settings' limits, with
// stray inputs in every phase and every invariant checked at every tick.
#include "FakeSlot.h"
#include "PictureStubs.h"
#include "RandomPicks.h"
#include "app/Module1.h"
#include "app/PictureCounts.h"
#include "roulette/Countdown.h"
#include "roulette/Play.h"

#include <QTest>
#include <memory>
#include <random>

using namespace Module1;

namespace {

// Draws from a seeded generator, so a failing play can be replayed.
struct SeededRandom final : RandomSource {
    explicit SeededRandom(quint32 seed) : gen(seed) {}
    std::mt19937 gen;
    void reseedFromClock() override {}
    float next() override { return float(gen() >> 8) * 0x1p-24f; }
};

struct Counts {
    int plays = 0, ticks = 0, strayInputs = 0, settings = 0;
};

} // namespace

class TestSoak : public QObject, private RandomPicks {
    Q_OBJECT
private slots:
    void plays_data();
    void plays();
};

void TestSoak::plays_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("clockDraws");
    QTest::addColumn<int>("count");
    QTest::newRow("seeded draws") << 20261u << false << 5000;
    QTest::newRow("the program's clock draws") << 7u << true << 5000;
}

void TestSoak::plays()
{
    QFETCH(quint32, seed);
    QFETCH(bool, clockDraws);
    QFETCH(int, count);
    rng.seed(seed);

    FakeSlot slot;
    PictureStubs pictures;
    SeededRandom seeded(seed);
    ClockRandom clock;
    RandomSource& random = clockDraws ? static_cast<RandomSource&>(clock) : seeded;
    Play play(slot, random);
    Counts counts;
    AppDir = QStringLiteral("/game/");
    TopRowDir = AppDir + QStringLiteral("img2/");
    for (int i = 0; i < PicturesPerFolder; ++i) {
        QImage top(1, 1, QImage::Format_RGB32);
        top.setText(QStringLiteral("path"), QStringLiteral("top%1").arg(i));
        slot.top[size_t(i)].setPicture(top);
    }

    auto inRange = [](qint16 i) { return i >= RangeFirst && i <= RangeLast; };
    auto pic = [](qint16 i) { return PictureDir + QStringLiteral("n%1.jpg").arg(i); };
    auto shown = [&] { return PictureStubs::pathOf(slot.big.picture()); };
    // A stray input that means nothing in the current phase.
    auto stray = [&](int phase) {
        ++counts.strayInputs;
        const int k = pick(0, 3);
        if (phase == Idle) {
            if (k == 0) play.tick();
            else if (k == 1) play.stopButton();
            else if (k == 2) play.keyPress('2');
            else {
                // Any character but the two that start a play.
                const qint16 key = qint16(pick(0, 0xFFFF));
                play.keyPress(key == '1' || key == '3' ? qint16('x') : key);
            }
        } else if (phase == Spinning) {
            if (k == 0) play.startButton();
            else if (k == 1) play.keyPress('1');
            else if (k == 2) play.keyPress(qint16(0xFF11)); // full-width one
            else play.keyPress('a');
        } else {
            if (k == 0) play.startButton();
            else if (k == 1) play.stopButton();
            else if (k == 2) play.bigPictureClick();
            else play.keyPress(qint16('1' + pick(0, 2)));
        }
    };
    // One of the four inputs that start (or stop) a spin, at random: the
    // button, the large picture, the button's own key, or 3, which does both.
    auto startOrStop = [&](void (Play::*button)(), char key) {
        switch (pick(0, 3)) {
        case 0: (play.*button)(); break;
        case 1: play.bigPictureClick(); break;
        case 2: play.keyPress(key); break;
        default: play.keyPress('3'); break;
        }
    };

    for (int p = 0; p < count;) {
        // New settings, as applied on the settings screen, then a fresh
        // slot screen: range first 0..last-1, last 1..last, first not after
        // last, where last is the folder's last picture.
        ++counts.settings;
        const int lastPicture = PicturesPerFolder - 1;
        RangeFirst = qint16(pick(0, lastPicture - 1));
        RangeLast = chance(0.05) ? RangeFirst : qint16(pick(RangeFirst + 1, lastPicture));
        CountdownSteps = qint16(pick(2, 5));
        PictureDir = AppDir + QStringLiteral("img%1/").arg(pick(1, PictureFolders));
        slot.erased.clear();
        for (qint16 i = 0; i < PicturesPerFolder; ++i)
            if (chance(0.35))
                slot.erased.insert(i);
        // The settings screen never lets the whole range be erased.
        bool anyLeft = false;
        for (qint16 i = RangeFirst; i <= RangeLast; ++i)
            anyLeft = anyLeft || !slot.erased.contains(i);
        if (!anyLeft)
            slot.erased.remove(qint16(pick(RangeFirst, RangeLast)));
        play.reset();
        play.ChosenTopIndex = qint16(pick(0, lastPicture));

        for (int again = pick(1, 4); again > 0 && p < count; --again, ++p) {
            ++counts.plays;
            pictures.loads.clear();
            slot.timerLog.clear();
            for (int k = pick(0, 2); k > 0; --k) {
                const qint16 before = SpinIndex;
                stray(Idle);
                QCOMPARE(play.PlayState, qint16(Idle));
                QCOMPARE(SpinIndex, before);
            }

            startOrStop(&Play::startButton, '1');
            QCOMPARE(play.PlayState, qint16(Spinning));
            const qint16 target = TargetIndex;
            QVERIFY2(inRange(target), qPrintable(QStringLiteral("play %1: target %2 outside %3..%4").arg(p).arg(target).arg(RangeFirst).arg(RangeLast)));
            QVERIFY2(!slot.erased.contains(target), qPrintable(QStringLiteral("play %1: erased picture %2 drawn").arg(p).arg(target)));
            QCOMPARE(slot.timerLog.value(slot.timerLog.size() - 2), QStringLiteral("interval 50"));
            QCOMPARE(slot.timerLog.last(), QStringLiteral("enabled 1"));

            for (int k = pick(0, 25); k > 0; --k) {
                const qint16 before = SpinIndex;
                QVERIFY(inRange(before));
                play.tick();
                ++counts.ticks;
                QCOMPARE(shown(), pic(before));
                QCOMPARE(SpinIndex, before == RangeLast ? RangeFirst : qint16(before + 1));
                QVERIFY(inRange(SpinIndex));
                if (chance(0.2)) {
                    stray(Spinning);
                    QCOMPARE(play.PlayState, qint16(Spinning));
                    QCOMPARE(TargetIndex, target);
                }
            }

            startOrStop(&Play::stopButton, '2');
            QCOMPARE(play.PlayState, qint16(CountingDown));
            QCOMPARE(play.CountdownLeft, CountdownSteps);

            // The countdown: CountdownSteps ticks, each showing the picture after
            // the one before, the last showing the target.
            int beats = 0;
            qint16 previous = -1;
            while (play.PlayState == CountingDown) {
                QVERIFY2(beats < CountdownSteps, "the countdown runs past its length");
                play.tick();
                ++counts.ticks;
                ++beats;
                QVERIFY(inRange(SpinIndex));
                QVERIFY(inRange(play.CountdownIndex));
                const QString now = shown();
                if (previous >= 0)
                    QCOMPARE(now, pic(NextInRange(previous, RangeFirst, RangeLast)));
                previous = qint16(now.section(QLatin1Char('n'), -1).section(QLatin1Char('.'), 0, 0).toInt());
                QCOMPARE(now, pic(previous));
                QVERIFY(inRange(previous));
                if (play.PlayState == CountingDown) {
                    QVERIFY(play.CountdownLeft >= 1 && play.CountdownLeft < CountdownSteps);
                    if (chance(0.3)) {
                        stray(CountingDown);
                        QCOMPARE(play.PlayState, qint16(CountingDown));
                    }
                }
            }
            QCOMPARE(beats, int(CountdownSteps));
            QCOMPARE(play.PlayState, qint16(Idle));
            QCOMPARE(shown(), pic(target));
            QCOMPARE(play.CountdownIndex, target);
            QCOMPARE(TargetIndex, target);
            QCOMPARE(play.CountdownLeft, CountdownSteps);
            QCOMPARE(slot.timerLog.last(), QStringLiteral("enabled 0"));
            for (int c = 0; c < 4; ++c)
                QCOMPARE(PictureStubs::pathOf(slot.corners[size_t(c)].picture()), QStringLiteral("top%1").arg(play.ChosenTopIndex));
            // Every picture asked for during the play lies in the range.
            for (const QString& path : std::as_const(pictures.loads)) {
                const int i = path.section(QLatin1Char('n'), -1).section(QLatin1Char('.'), 0, 0).toInt();
                QVERIFY2(path == pic(qint16(i)) && inRange(qint16(i)), qPrintable(path));
            }
        }
    }
    qInfo("%d plays over %d settings, %d ticks, %d stray inputs", counts.plays, counts.settings, counts.ticks,
          counts.strayInputs);
    QCOMPARE(counts.plays, count);
}

QTEST_GUILESS_MAIN(TestSoak)
#include "test_soak.moc"
