#pragma once
// The program's shared settings and start-up. Every screen reads and writes
// these variables in place; there are no accessors and no notifications.
#include <QString>
#include <QtGlobal>

namespace Module1 {

// Play settings and the two picture indices of a play (16-bit, as stored).
inline qint16 SpinIndex = 0;
inline qint16 RangeFirst = 0;
inline qint16 RangeLast = 0;
inline qint16 CountdownSteps = 0;
inline qint16 TargetIndex = 0;
// Folders; each ends in exactly one separator.
inline QString AppDir;
inline QString PictureDir;
inline QString TopRowDir;
inline qint16 PictureFolderNo = 0;
inline qint16 TopRowFolderNo = 0;
// While non-zero, the settings screen's check-box handler ignores value changes.
inline qint16 CheckGuard = 0;

// Decimal text of n: no blank, no leading zeros, '-' only when negative.
QString IndexText(qint16 n);

// AppDir + "img" + number + separator.
QString FolderPath(qint16 number);

// The one place where the program's backslash-separated relative paths
// ("img\n.jpg", "sound\start.wav") become native paths.
QString NativePath(const QString& backslashPath);

// A directory as reported by the platform, ending in exactly one separator.
QString DirWithSeparator(const QString& dir);

// Start-up: folders, defaults, the settings screen's boxes, then the menu.
void Main();
// Main's steps for a program whose executable lies in exeDir.
void StartUp(const QString& exeDir);

} // namespace Module1
