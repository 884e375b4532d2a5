#pragma once
// A play on the slot screen: Start, spin, Stop, countdown and landing.
// Pure logic over the screen's controls, so it runs without a window.
#include "roulette/RandomSource.h"
#include "roulette/SlotPort.h"

enum PlayStateValue : qint16 { Idle = 0, Spinning = 1, CountingDown = 2 };

class Play {
public:
    Play(SlotPort& slot, RandomSource& random);

    // The screen's play variables.
    qint16 PlayState = Idle;
    qint16 CountdownLeft = 0;
    qint16 CountdownIndex = 0;
    qint16 ChosenTopIndex = 0;

    // The first steps of the screen's load: variables back to a fresh play.
    void reset();

    // Inputs; each acts only in the phases where it means something.
    void startButton();
    void stopButton();
    void bigPictureClick();
    void keyPress(qint16 keyAscii);
    // A presenter remote's Page Down or Page Up: what the key 3 does.
    void remoteButton();

    // The timer's tick.
    void tick();

    void start();
    void stop();

private:
    void spinTick();
    void countdownTick();
    void finalTick();
    void showPicture(qint16 index);
    void announceComingPictures();

    SlotPort& slot_;
    RandomSource& random_;
};
