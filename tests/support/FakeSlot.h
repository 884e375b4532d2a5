#pragma once
// A slot screen without a window: picture boxes that remember their
// picture, a timer log, fake players that write every command into one
// shared log, a settable set of erased pictures and a log of the announced
// coming pictures (nothing is decoded ahead here).
#include "FakePictureHolder.h"
#include "RecordingPlayer.h"
#include "app/PictureCounts.h"
#include "roulette/SlotPort.h"

#include <QSet>
#include <QStringList>
#include <array>

struct FakeSlot final : SlotPort {
    FakePictureHolder big;
    std::array<FakePictureHolder, 4> corners;
    std::array<FakePictureHolder, Module1::PicturesPerFolder> top;
    int decorationShows = 0;
    QStringList timerLog; // "interval 50", "enabled 1"
    QStringList cues;
    RecordingPlayer players[3] = {RecordingPlayer(QStringLiteral("MMControl1"), &cues),
                                  RecordingPlayer(QStringLiteral("MMControl2"), &cues),
                                  RecordingPlayer(QStringLiteral("MMControl3"), &cues)};
    QSet<qint16> erased;
    int depth = 2;                 // pictures the screen would decode ahead
    QList<QStringList> coming;     // every announcement of the coming pictures

    PictureHolder& bigPicture() override { return big; }
    PictureHolder& corner(int i) override { return corners[size_t(i)]; }
    PictureHolder& topRow(int i) override { return top[size_t(i)]; }
    void showDecorations() override { ++decorationShows; }
    void setTimerInterval(int ms) override { timerLog.append(QStringLiteral("interval %1").arg(ms)); }
    void setTimerEnabled(bool on) override { timerLog.append(QStringLiteral("enabled %1").arg(int(on))); }
    MciPlayer& player(int number) override { return players[number - 1]; }
    bool isErased(qint16 index) override { return erased.contains(index); }
    int aheadDepth() override { return depth; }
    void comingPictures(const QStringList& paths) override { coming.append(paths); }
};
