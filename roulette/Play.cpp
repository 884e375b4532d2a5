/*
 * Runs one round through PlayState. start draws the target, plays the opening cues and starts a
 * fast timer that spins the big picture through the range. stop switches to one-second countdown
 * ticks that land on the target through LandingStart. The final tick shows it, plays the closing
 * cue, stops the timer and copies the chosen top-row picture into the four corners. Every start,
 * stop and tick ends with announceComingPictures, and inputs are guarded by state, so a second
 * Start while spinning does nothing.
 */
#include "roulette/Play.h"

#include "app/Module1.h"
#include "media/Pictures.h"
#include "media/Sound.h"
#include "roulette/Countdown.h"
#include "roulette/Draw.h"

using namespace Module1;

namespace {

constexpr int SpinMs = 50;
constexpr int CountdownMs = 1000;

} // namespace

Play::Play(SlotPort& slot, RandomSource& random)
    : slot_(slot)
    , random_(random)
{
}

void Play::reset()
{
    ChosenTopIndex = 0;
    TargetIndex = 0;
    SpinIndex = RangeFirst;
    CountdownLeft = CountdownSteps;
    PlayState = Idle;
}

void Play::startButton()
{
    if (PlayState == Idle)
        start();
}

void Play::stopButton()
{
    if (PlayState == Spinning)
        stop();
}

void Play::bigPictureClick()
{
    if (PlayState == Idle)
        start();
    else if (PlayState == Spinning)
        stop();
}

void Play::keyPress(qint16 keyAscii)
{
    // The typed character as text, compared code by code: only the plain
    // digits 1, 2 and 3 act, never their full-width forms.
    const QString typed = QChar(char16_t(quint16(keyAscii)));
    if (typed == IndexText(1))
        startButton();
    else if (typed == IndexText(2))
        stopButton();
    else if (typed == IndexText(3))
        bigPictureClick();
}

void Play::remoteButton()
{
    bigPictureClick();
}

void Play::start()
{
    for (int i = 0; i < 4; ++i)
        ClearPicture(slot_.corner(i));
    slot_.showDecorations();
    PlayState = Spinning;
    // The target is drawn once, before the timer runs, so every later tick works toward the same
    // TargetIndex.
    TargetIndex = DrawTarget(RangeFirst, RangeLast, random_,
                             [this](qint16 i) { return slot_.isErased(i); });
    PlayCue(slot_.player(1), CueFile::Start);
    PlayCue(slot_.player(2), CueFile::Omo);
    slot_.setTimerInterval(SpinMs);
    slot_.setTimerEnabled(true);
    announceComingPictures();
}

void Play::stop()
{
    // What the spin decoded ahead is stale now: the countdown reads its own.
    slot_.comingPictures({});
    PlayState = CountingDown;
    PlayCue(slot_.player(1), CueFile::Stop);
    // Set here as well as on the final tick: CountdownLeft equal to CountdownSteps is how the
    // first countdown tick knows to compute its start.
    CountdownLeft = CountdownSteps;
    slot_.setTimerInterval(CountdownMs);
    slot_.setTimerEnabled(true);
    announceComingPictures();
}

void Play::tick()
{
    switch (PlayState) {
    case Spinning:
        spinTick();
        break;
    case CountingDown:
        countdownTick();
        break;
    default:
        slot_.setTimerEnabled(false);
        break;
    }
    // Announced after the tick changed the state, so the plan begins at what the following tick
    // shows.
    announceComingPictures();
}

void Play::announceComingPictures()
{
    // The pictures the next ticks show, computed as those ticks will; no
    // variable of the play changes here.
    QStringList coming;
    const int depth = slot_.aheadDepth();
    if (PlayState == Spinning) {
        qint16 index = SpinIndex;
        for (int n = 0; n < depth; ++n) {
            coming << PicturePath(PictureDir, index);
            index = NextInRange(index, RangeFirst, RangeLast);
        }
    } else if (PlayState == CountingDown && depth > 0) {
        // One a second is decoded long before its tick: only the next one is
        // read ahead, at most one interval before it shows.
        const qint16 next = CountdownLeft == CountdownSteps
            ? LandingStart(RangeFirst, RangeLast, CountdownSteps, TargetIndex)
            : CountdownIndex;
        coming << PicturePath(PictureDir, next);
    }
    slot_.comingPictures(coming);
}

void Play::showPicture(qint16 index)
{
    PutPicture(slot_.bigPicture(), PicturePath(PictureDir, index));
}

void Play::spinTick()
{
    showPicture(SpinIndex);
    SpinIndex = NextInRange(SpinIndex, RangeFirst, RangeLast);
}

void Play::countdownTick()
{
    if (CountdownLeft == CountdownSteps)
        CountdownIndex = LandingStart(RangeFirst, RangeLast, CountdownSteps, TargetIndex);
    // Ticks with CountdownLeft from CountdownSteps down to 2 show one picture each; the final tick
    // shows the index the previous tick advanced to, the target, so steps pictures are shown in
    // all.
    if (CountdownLeft == 1) {
        finalTick();
        return;
    }
    showPicture(CountdownIndex);
    CountdownIndex = NextInRange(CountdownIndex, RangeFirst, RangeLast);
    PlayCue(slot_.player(3), CueFile::Don);
    CountdownLeft = qint16(CountdownLeft - 1);
}

void Play::finalTick()
{
    showPicture(CountdownIndex);
    PlayCue(slot_.player(3), CueFile::Fan);
    // Player 2 holds the cue begun in start and is closed only on landing.
    ClosePlayer(slot_.player(2));
    CountdownLeft = CountdownSteps;
    slot_.setTimerEnabled(false);
    PlayState = Idle;
    for (int i = 0; i < 4; ++i)
        CopyPicture(slot_.corner(i), slot_.topRow(ChosenTopIndex));
}
