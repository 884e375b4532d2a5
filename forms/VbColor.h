#pragma once
// Colours written &H00BBGGRR; values with the top bit set name system colours.
#include <QColor>
#include <QtGlobal>

namespace forms {

inline constexpr quint32 SysButtonFace = 0x8000000F;
inline constexpr quint32 SysHighlight = 0x8000000D;

QColor vbColor(quint32 value);

} // namespace forms
