#pragma once
// The checks of the apply button: each value accepted or refused on its own.
#include "app/PictureCounts.h"

#include <QString>

struct TypedSettings {
    QString first, last, countdown, topRow;
};

struct AppliedSettings {
    bool rangeAccepted = false;
    bool countdownAccepted = false;
    bool topRowAccepted = false;
    qint16 rangeFirst = 0;
    qint16 rangeLast = Module1::PicturesPerFolder - 1;
    qint16 countdownSteps = 5;
    qint16 topRowFolderNo = 2;
    // The folder number as the folder's name spells it ("3", "2.5").
    QString topRowName = QStringLiteral("2");
};

// Defaults written into a refused box.
namespace SettingDefaults {
inline const QString First = QStringLiteral("0");
inline const QString Last = QString::number(Module1::PicturesPerFolder - 1);
inline const QString Countdown = QStringLiteral("5");
inline const QString TopRow = QStringLiteral("2");
}

AppliedSettings CheckSettings(const TypedSettings& typed);
