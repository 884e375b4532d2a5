#pragma once
// Layout is written in twips: 15 twips to a logical pixel (96 dots per inch).
#include <QRect>
#include <cmath>

namespace forms {

inline constexpr int TwipsPerPixel = 15;

// A control's place in its window's client area.
struct Twips {
    int left, top, width, height;
};

constexpr int px(int twips)
{
    // Round half away from zero, as the layout values are whole pixels anyway.
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// Font sizes are given in points; at 96 dots per inch a point is 4/3 pixel.
inline int pointsToPixels(double points)
{
    return int(std::lround(points * 96.0 / 72.0));
}

} // namespace forms
