#pragma once

#include <QString>

// The four decoration pictures compiled into the program as resources.
// Link pp_decorations and load them with QImage(decorationResource(n)).
constexpr int kDecorationCount = 4;

// ":/decorations/d1.gif" .. ":/decorations/d4.gif" for n = 1..4; an empty
// string for any other n.
QString decorationResource(int n);
