// A play driven tick by tick without a window: inputs in every phase, the
// spin, the worked countdowns with their cues, and the finish.
#include "FakeSlot.h"
#include "PictureStubs.h"
#include "app/Module1.h"
#include "app/PictureCounts.h"
#include "ScriptedRandom.h"
#include "roulette/Play.h"

#include <QTest>

using namespace Module1;

namespace {

// r that makes the draw land on `target` within first..last.
float rFor(qint16 first, qint16 last, qint16 target)
{
    // This aims at the middle of the target's bucket, away from float edges. Example: 0..9 with
    // target 7 gives (7 + 0.5) / 10 = 0.75, and 0 + floor(7.5) = 7.
    return (float(target - first) + 0.5f) / float(last - first + 1);
}

// These are namespace-level variables that keep their values across test functions. Each test
// therefore sets all of them before building its Fixture.
void setUpShared(qint16 first, qint16 last, qint16 steps)
{
    AppDir = QStringLiteral("/game/");
    PictureDir = QStringLiteral("/game/img1/");
    TopRowDir = QStringLiteral("/game/img2/");
    RangeFirst = first;
    RangeLast = last;
    CountdownSteps = steps;
}

// The path a picture of the range gets under the PictureDir set above.
QString pic(int i)
{
    return QStringLiteral("/game/img1/n%1.jpg").arg(i);
}

// Members are built in declaration order, so slot and random exist before play takes references to
// them. As the tests use it, pictures records each load in `loads` and treats paths in `missing`
// as absent.
struct Fixture {
    FakeSlot slot;
    ScriptedRandom random;
    PictureStubs pictures;
    Play play{slot, random};
};

} // namespace

class TestPlay : public QObject {
    Q_OBJECT
private slots:
    void workedCountdowns_data();
    void workedCountdowns();
    void inputsInEveryPhase_data();
    void inputsInEveryPhase();
    void wholePlaySoundsInOrder();
    void spinWrapsAndSecondPlayGoesOn();
    void stopBeforeFirstSpinTick();
    void missingPicturesFallBackAndPlayGoesOn();
    void topRowChoiceLandsInCorners();
    void idleTickSwitchesTimerOff();
    void comingPicturesAreWhatTheTicksShow_data();
    void comingPicturesAreWhatTheTicksShow();
};

void TestPlay::workedCountdowns_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<int>>("shown");
    using L = QList<int>;
    // Each row follows one pattern. The countdown starts steps − 1 places before the target and
    // moves one place per tick, wrapping within the range. Example: 2..4 with target 2 gives
    // offset (0 − 4) mod 3 = 2, so the sequence is 4, 2, 3, 4, 2.
    QTest::newRow("0..9, 5 steps, target 7") << 0 << 9 << 5 << 7 << L{3, 4, 5, 6, 7};
    QTest::newRow("0..9, 5 steps, target 2 wraps") << 0 << 9 << 5 << 2 << L{8, 9, 0, 1, 2};
    QTest::newRow("8..9, 5 steps, target 9") << 8 << 9 << 5 << 9 << L{9, 8, 9, 8, 9};
    QTest::newRow("2..4, 5 steps, target 2") << 2 << 4 << 5 << 2 << L{4, 2, 3, 4, 2};
    QTest::newRow("3..7, 5 steps, target 3") << 3 << 7 << 5 << 3 << L{4, 5, 6, 7, 3};
    QTest::newRow("0..9, 2 steps, target 0") << 0 << 9 << 2 << 0 << L{9, 0};
    QTest::newRow("4..4, 3 steps") << 4 << 4 << 3 << 4 << L{4, 4, 4};
}

void TestPlay::workedCountdowns()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, steps);
    QFETCH(int, target);
    QFETCH(QList<int>, shown);
    setUpShared(qint16(first), qint16(last), qint16(steps));
    Fixture f;
    f.play.reset();
    f.random.values = {rFor(qint16(first), qint16(last), qint16(target))};
    // The target is drawn at the start press itself, which is why TargetIndex can be checked right
    // away.
    f.play.startButton();
    QCOMPARE(TargetIndex, qint16(target));
    f.play.stopButton();
    // Loads and cues from the start and stop are dropped, so that only the countdown ticks'
    // effects are compared.
    f.pictures.loads.clear();
    f.slot.cues.clear();
    QStringList expectedCues;
    for (int t = 0; t < steps; ++t) {
        f.play.tick();
        const bool last = t == steps - 1;
        QCOMPARE(PictureStubs::pathOf(f.slot.big.picture()), pic(shown[t]));
        QCOMPARE(f.play.PlayState, qint16(last ? Idle : CountingDown));
        // With 5 steps, CountdownLeft reads 4, 3, 2, 1 after the first four ticks. The final tick
        // goes Idle and restores it to the full 5.
        QCOMPARE(f.play.CountdownLeft, qint16(last ? steps : steps - 1 - t));
        const QString cue = last ? QStringLiteral("fan.wav") : QStringLiteral("don.wav");
        // Every countdown tick closes MMControl3 before opening and playing its cue. Only the last
        // tick uses fan.wav.
        expectedCues << "MMControl3 Close" << "MMControl3 Open " + cue << "MMControl3 Play " + cue;
    }
    // MMControl2 carried the spin sound, as the whole-play test shows, and it is closed once after
    // the final tick.
    expectedCues << "MMControl2 Close";
    QCOMPARE(f.slot.cues, expectedCues);
    QCOMPARE(f.slot.timerLog.last(), QStringLiteral("enabled 0"));
    // Every index the countdown touched lay inside the range.
    QVERIFY(f.play.CountdownIndex >= first && f.play.CountdownIndex <= last);
}

void TestPlay::inputsInEveryPhase_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("after");
    // For each input, the table gives the phase reached from Idle and from Spinning. Row 273
    // expects every input to leave CountingDown unchanged.
    const struct { QString input; int fromIdle, fromSpinning; } table[] = {
        {"start button", Spinning, Spinning},
        {"stop button", Idle, CountingDown},
        {"big picture", Spinning, CountingDown},
        {"key 1", Spinning, Spinning},
        {"key 2", Idle, CountingDown},
        {"key 3", Spinning, CountingDown},
        {"key full-width 1", Idle, Spinning},
        {"key full-width 3", Idle, Spinning},
        {"key a", Idle, Spinning},
        {"key 4", Idle, Spinning},
        {"remote", Spinning, CountingDown},
    };
    for (const auto& row : table) {
        QTest::addRow("Idle, %s", qPrintable(row.input)) << int(Idle) << row.input << row.fromIdle;
        QTest::addRow("Spinning, %s", qPrintable(row.input)) << int(Spinning) << row.input << row.fromSpinning;
        QTest::addRow("CountingDown, %s", qPrintable(row.input)) << int(CountingDown) << row.input << int(CountingDown);
    }
}

void TestPlay::inputsInEveryPhase()
{
    QFETCH(int, phase);
    QFETCH(QString, input);
    QFETCH(int, after);
    setUpShared(0, 9, 5);
    Fixture f;
    f.play.reset();
    f.random.values = {0.5f};
    // start() and stop() are called directly to reach a phase without going through any input
    // being tested.
    if (phase != Idle)
        f.play.start();
    if (phase == CountingDown)
        f.play.stop();
    // These snapshots let an ignored input be checked for having no side effect at all.
    const QStringList cuesBefore = f.slot.cues;
    const QStringList timerBefore = f.slot.timerLog;
    const qint16 targetBefore = TargetIndex;

    if (input == "start button")
        f.play.startButton();
    else if (input == "stop button")
        f.play.stopButton();
    else if (input == "big picture")
        f.play.bigPictureClick();
    else if (input == "remote")
        f.play.remoteButton();
    else {
        // Removes the leading "key " to leave the key's name.
        const QString key = input.mid(4);
        // The full-width digits are U+FF11 and U+FF13. The table expects them ignored like 'a' and
        // '4'; only the ASCII '1', '2' and '3' act.
        const QChar typed = key == "full-width 1" ? QChar(u'１') : key == "full-width 3" ? QChar(u'３') : key.at(0);
        f.play.keyPress(qint16(typed.unicode()));
    }

    QCOMPARE(int(f.play.PlayState), after);
    if (after == phase) {
        // Nothing at all: no sound, no timer change, no new draw.
        QCOMPARE(f.slot.cues, cuesBefore);
        QCOMPARE(f.slot.timerLog, timerBefore);
        QCOMPARE(TargetIndex, targetBefore);
    } else if (after == Spinning) {
        // Entering Spinning sets the 50 interval and then enables the timer, in that order.
        QCOMPARE(f.slot.timerLog.mid(timerBefore.size()), (QStringList{"interval 50", "enabled 1"}));
    } else {
        QCOMPARE(f.slot.timerLog.mid(timerBefore.size()), (QStringList{"interval 1000", "enabled 1"}));
        // Entering the countdown refills CountdownLeft with the configured steps.
        QCOMPARE(f.play.CountdownLeft, CountdownSteps);
    }
}

void TestPlay::wholePlaySoundsInOrder()
{
    setUpShared(0, 9, 3);
    Fixture f;
    f.play.reset();
    // Key '1' starts and draws 6. Seven spin ticks follow, then key '2' stops, and three ticks run
    // the 3-step countdown to the end.
    f.random.values = {rFor(0, 9, 6)};
    f.play.keyPress('1');
    for (int i = 0; i < 7; ++i)
        f.play.tick();
    f.play.keyPress('2');
    for (int i = 0; i < 3; ++i)
        f.play.tick();
    // No cue appears between omo.wav and stop.wav, so the spin ticks are silent. MMControl2 keeps
    // omo.wav going until it is closed after the last countdown tick.
    const QStringList expected = {
        "MMControl1 Close", "MMControl1 Open start.wav", "MMControl1 Play start.wav",
        "MMControl2 Close", "MMControl2 Open omo.wav", "MMControl2 Play omo.wav",
        "MMControl1 Close", "MMControl1 Open stop.wav", "MMControl1 Play stop.wav",
        "MMControl3 Close", "MMControl3 Open don.wav", "MMControl3 Play don.wav",
        "MMControl3 Close", "MMControl3 Open don.wav", "MMControl3 Play don.wav",
        "MMControl3 Close", "MMControl3 Open fan.wav", "MMControl3 Play fan.wav",
        "MMControl2 Close",
    };
    QCOMPARE(f.slot.cues, expected);
    QCOMPARE(PictureStubs::pathOf(f.slot.big.picture()), pic(6));
    QCOMPARE(f.play.PlayState, qint16(Idle));
}

void TestPlay::spinWrapsAndSecondPlayGoesOn()
{
    setUpShared(0, 9, 2);
    Fixture f;
    f.play.reset();
    // Set after reset, so the spin begins at 8 and has to wrap from 9 to 0.
    SpinIndex = 8;
    // One value per start: 0.1 draws 1 for the first play, and 0.95 draws 9 for the second.
    f.random.values = {0.1f, 0.95f};
    f.play.start();
    for (int i = 0; i < 4; ++i)
        f.play.tick();
    // Each spin tick loads the picture at SpinIndex and then advances it. After 8, 9, 0 and 1 it
    // stands at 2.
    QCOMPARE(f.pictures.loads, (QStringList{pic(8), pic(9), pic(0), pic(1)}));
    QCOMPARE(SpinIndex, qint16(2));
    f.play.stop();
    f.play.tick();
    f.play.tick();
    QCOMPARE(TargetIndex, qint16(1));
    QCOMPARE(SpinIndex, qint16(2)); // the countdown leaves the spin's place alone
    f.pictures.loads.clear();
    f.play.start();
    QCOMPARE(TargetIndex, qint16(9)); // drawn afresh
    f.play.tick();
    // The second play's first tick resumes at 2, so start does not reset SpinIndex.
    QCOMPARE(f.pictures.loads, QStringList{pic(2)});
}

void TestPlay::stopBeforeFirstSpinTick()
{
    setUpShared(0, 9, 5);
    Fixture f;
    f.play.reset();
    // A 2×2 marker makes it visible whether anything replaced the big picture.
    f.slot.big.setPicture(QImage(2, 2, QImage::Format_RGB32));
    f.play.start();
    f.play.stop();
    QCOMPARE(f.slot.big.picture().size(), QSize(2, 2)); // kept until the first countdown tick
    QVERIFY(f.pictures.loads.isEmpty());
    // mid(2) skips the start's "interval 50" and "enabled 1".
    QCOMPARE(f.slot.timerLog.mid(2), (QStringList{"interval 1000", "enabled 1"}));
}

void TestPlay::missingPicturesFallBackAndPlayGoesOn()
{
    setUpShared(0, 9, 2);
    Fixture f;
    // Pictures 4 and 5 are absent. Starting the spin at 4 makes the first two ticks each fall
    // back, and the third tick loads 6.
    f.pictures.missing = {pic(5), pic(4)};
    f.play.reset();
    SpinIndex = 4;
    // The target is 4, whose file is one of the missing ones.
    f.random.values = {rFor(0, 9, 4)};
    f.play.start();
    f.play.tick();
    f.play.tick();
    f.play.tick();
    const QString fallback = QStringLiteral("/game/img/n.jpg");
    // Each missing load is followed by a load of n.jpg in the img folder, not in PictureDir.
    QCOMPARE(f.pictures.loads, (QStringList{pic(4), fallback, pic(5), fallback, pic(6)}));
    QCOMPARE(SpinIndex, qint16(7));
    f.play.stop();
    f.play.tick();
    f.play.tick();
    // The target's file is missing: the stand-by picture, and the play still ends.
    QCOMPARE(PictureStubs::pathOf(f.slot.big.picture()), fallback);
    QCOMPARE(f.play.PlayState, qint16(Idle));
    QVERIFY(f.slot.cues.contains("MMControl3 Play fan.wav"));
}

void TestPlay::topRowChoiceLandsInCorners()
{
    setUpShared(0, 9, 2);
    Fixture f;
    f.play.reset();
    // Each top-row picture carries a "path" text tag, which PictureStubs::pathOf reads back as
    // top0, top1, ….
    for (int i = 0; i < PicturesPerFolder; ++i) {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setText(QStringLiteral("path"), QStringLiteral("top%1").arg(i));
        f.slot.top[size_t(i)].setPicture(image);
    }
    // The corners are filled first so that emptying them at start can be observed.
    for (auto& corner : f.slot.corners)
        corner.setPicture(QImage(1, 1, QImage::Format_RGB32));
    f.play.start();
    for (const auto& corner : f.slot.corners)
        QVERIFY(corner.picture().isNull()); // the start empties the corners
    QCOMPARE(f.slot.decorationShows, 1);
    f.play.stop();
    f.play.tick();
    // The following tick is the last of the 2-step countdown. That tick copies the chosen top-row
    // picture into every corner.
    f.play.ChosenTopIndex = 7; // a top-row click during the countdown
    f.play.tick();
    for (const auto& corner : f.slot.corners)
        QCOMPARE(PictureStubs::pathOf(corner.picture()), QStringLiteral("top7"));
}

void TestPlay::idleTickSwitchesTimerOff()
{
    setUpShared(0, 9, 5);
    Fixture f;
    f.play.reset();
    // A tick while Idle only switches the timer off: no picture and no sound.
    f.play.tick();
    QCOMPARE(f.slot.timerLog, QStringList{"enabled 0"});
    QVERIFY(f.pictures.loads.isEmpty());
    QVERIFY(f.slot.cues.isEmpty());
}

void TestPlay::comingPicturesAreWhatTheTicksShow_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("depth");
    // The depth is how many coming pictures the slot asks to be told about. Spinning announcements
    // must name that many, countdown ones at most one, and Idle ones none.
    QTest::newRow("0..9, two ahead") << 0 << 9 << 5 << 2;
    QTest::newRow("8..9, three ahead, wraps every other tick") << 8 << 9 << 5 << 3;
    QTest::newRow("4..4, one picture") << 4 << 4 << 3 << 2;
    QTest::newRow("2..6, nothing ahead") << 2 << 6 << 4 << 0;
}

void TestPlay::comingPicturesAreWhatTheTicksShow()
{
    // Two plays, each stopped mid-spin: every announcement names the pictures
    // the next ticks show, up to the next Stop, which first drops everything
    // announced; and a play with pictures announced ahead shows, sounds and
    // leaves every variable exactly as one without.
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, steps);
    QFETCH(int, depth);
    struct Announcement {
        QStringList named;
        qsizetype atDisplay; // how many ticks had shown a picture before it
        qint16 state;        // the play state it was made in
    };
    // Runs two full plays at the given depth and records three things: the big picture after each
    // showing tick, a state line after every step (plus all cues and timer entries), and each
    // announcement.
    auto playTwice = [&](int aheadDepth, QStringList& displays, QStringList& states, QList<Announcement>& said) {
        setUpShared(qint16(first), qint16(last), qint16(steps));
        Fixture f;
        f.slot.depth = aheadDepth;
        f.play.reset();
        // One value per start, so the two plays draw different targets.
        f.random.values = {0.3f, 0.9f};
        auto step = [&](bool isTick, auto action) {
            // This is decided before the action. The tick that ends the countdown leaves the play
            // Idle, yet it still shows the target.
            const bool shows = isTick && f.play.PlayState != Idle;
            // Only announcements added by this action are recorded. Each is stamped with the
            // display count after this tick's own picture, so its names should match the following
            // ticks.
            const qsizetype before = f.slot.coming.size();
            action();
            if (shows)
                displays << PictureStubs::pathOf(f.slot.big.picture());
            for (qsizetype i = before; i < f.slot.coming.size(); ++i)
                said.append({f.slot.coming[i], displays.size(), f.play.PlayState});
            states << QStringLiteral("%1 %2 %3 %4 %5").arg(f.play.PlayState).arg(SpinIndex).arg(f.play.CountdownIndex)
                          .arg(f.play.CountdownLeft).arg(TargetIndex);
        };
        for (int play = 0; play < 2; ++play) {
            step(false, [&] { f.play.start(); });
            // Thirteen spin ticks exceed the widest range of 10, so every spin wraps at least
            // once.
            for (int t = 0; t < 13; ++t)
                step(true, [&] { f.play.tick(); });
            step(false, [&] { f.play.stop(); });
            while (f.play.PlayState != Idle)
                step(true, [&] { f.play.tick(); });
        }
        states << f.slot.cues << f.slot.timerLog;
    };
    QStringList plainDisplays, plainStates, displays, states;
    QList<Announcement> plainSaid, said;
    playTwice(0, plainDisplays, plainStates, plainSaid);
    playTwice(depth, displays, states, said);
    // Announcing ahead must change nothing observable; the depth-0 run is the reference.
    QCOMPARE(displays, plainDisplays);
    QCOMPARE(states, plainStates);

    int stops = 0;
    for (qsizetype a = 0; a < said.size(); ++a) {
        const Announcement& now = said[a];
        // A Stop shows up as an empty CountingDown announcement, followed at the same display
        // count by the countdown's own announcement.
        const bool dropsAll = a + 1 < said.size() && said[a + 1].atDisplay == now.atDisplay
            && now.state == CountingDown && now.named.isEmpty();
        if (dropsAll) {
            ++stops;
            continue;
        }
        const qsizetype wanted = now.state == Spinning ? depth : now.state == CountingDown ? std::min(depth, 1) : 0;
        QCOMPARE(now.named.size(), wanted);
        // Displays until the next Stop's drop; what lies beyond is never shown.
        qsizetype until = displays.size();
        for (qsizetype b = a + 1; b < said.size(); ++b)
            if (said[b].named.isEmpty() && said[b].state == CountingDown) {
                until = said[b].atDisplay;
                break;
            }
        for (qsizetype n = 0; n < now.named.size() && now.atDisplay + n < until; ++n)
            QCOMPARE(now.named[n], displays[now.atDisplay + n]);
    }
    // One drop per play, and there are two plays.
    QCOMPARE(stops, 2);
}

QTEST_GUILESS_MAIN(TestPlay)
#include "test_play.moc"
