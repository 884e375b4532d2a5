/*
 * Fits a designed layout into a window and maps rectangles, lengths and font sizes through the
 * resulting scale. fitZoom gives the scale and centring offset that zoomRect applies, while
 * zoomLength and zoomFontPixels use the scale alone.
 */
#include "forms/Zoom.h"

#include <algorithm>
#include <cmath>

namespace forms {

Zoom fitZoom(QSize design, QSize area)
{
    // An empty design or area gives the default zoom: scale 1 at offset (0, 0).
    if (design.isEmpty() || area.isEmpty())
        return {};
    // The smaller ratio fits both axes; for example, a 400x300 design in a 1000x600 area gives
    // min(2.5, 2) = 2, so the layout is 800x600 at offset (100, 0).
    const double scale = std::max(1.0, std::min(double(area.width()) / design.width(),
                                                 double(area.height()) / design.height()));
    const int width = int(std::lround(design.width() * scale));
    const int height = int(std::lround(design.height() * scale));
    return {scale, QPoint(std::max(0, (area.width() - width) / 2), std::max(0, (area.height() - height) / 2))};
}

QRect zoomRect(const QRect& design, const Zoom& zoom)
{
    const auto edge = [&](int v) { return int(std::lround(v * zoom.scale)); };
    const int left = edge(design.left());
    const int top = edge(design.top());
    // Right and bottom are rounded from their own scaled positions, and width and height are taken
    // as the difference of the rounded edges.
    const int right = edge(design.left() + design.width());
    const int bottom = edge(design.top() + design.height());
    return QRect(zoom.offset.x() + left, zoom.offset.y() + top, right - left, bottom - top);
}

int zoomLength(int design, double scale)
{
    if (design <= 0)
        return design;
    return std::max(1, int(std::lround(design * scale)));
}

int zoomFontPixels(int design, double scale)
{
    // The tiny addend keeps a product that should be whole, but lands just below it, from losing a
    // pixel when truncated.
    return std::max(1, int(design * scale + 1e-9));
}

} // namespace forms
