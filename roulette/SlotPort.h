#pragma once
// What the play asks of the slot screen: its picture boxes, decorations,
// timer and sound players, and the erase flags of the settings screen.
#include "forms/PictureHolder.h"

#include <QStringList>
#include <QtGlobal>

class MciPlayer;

class SlotPort {
public:
    virtual ~SlotPort() = default;
    virtual PictureHolder& bigPicture() = 0;          // Image1
    virtual PictureHolder& corner(int index) = 0;     // Image3(index), index 0..3
    virtual PictureHolder& topRow(int index) = 0;     // Image5(index), index 0..PicturesPerFolder - 1
    virtual void showDecorations() = 0;               // Image4(0..15), in index order
    virtual void setTimerInterval(int ms) = 0;        // restarts the wait
    virtual void setTimerEnabled(bool on) = 0;
    // Counted from 1 as the players are named, not from 0 like the boxes:
    // 1 start and stop cues, 2 the background loop, 3 drum beats and fanfare.
    virtual MciPlayer& player(int number) = 0;        // MMControl<number>, number 1..3
    virtual bool isErased(qint16 index) = 0;          // 設定.Check1(index) non-zero
    // How many of the coming pictures of Image1 the screen decodes ahead
    // (none unless the screen says so).
    virtual int aheadDepth() { return 0; }
    // The files Image1 shows at the coming ticks, nearest first (at most
    // aheadDepth()); an empty list drops everything decoded ahead.
    virtual void comingPictures(const QStringList& paths) { Q_UNUSED(paths); }
};
