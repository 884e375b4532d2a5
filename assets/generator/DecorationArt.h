#pragma once

#include <QImage>
#include <QString>

// The four small decorations (star, heart, flower, note), 30x30 with a
// transparent background, written as GIF89a.
namespace decorations {

constexpr int kCount = 4;
constexpr int kSize = 30;

QImage draw(int n); // n = 1..4, ARGB

// Writes d1.gif .. d4.gif into dir.
bool writeAll(const QString &dir);

} // namespace decorations
