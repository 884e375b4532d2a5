#pragma once
// A screen drawn larger than designed (maximised, resized or full screen):
// every control is scaled by one factor that fits the window, and the whole
// layout is centred in it.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace forms {

struct Zoom {
    double scale = 1.0;
    QPoint offset; // where the design's top-left corner lands in the window

    bool operator==(const Zoom&) const = default;
};

// Controls that draw lengths of their own (borders, decode sizes) and follow
// the screen's zoom.
class ZoomAware {
public:
    virtual ~ZoomAware() = default;
    virtual void setZoom(double scale) = 0;
};

// Each control carries the scale it is drawn at, for the style.
inline constexpr char ZoomProperty[] = "formsZoom";

// The largest uniform scale at which the design fits the area, never below 1,
// with the layout centred (the margins are at most one pixel apart).
Zoom fitZoom(QSize design, QSize area);

// A design rectangle at that zoom. Edges are scaled, not sizes, so controls
// that touch at 1x still touch when zoomed.
QRect zoomRect(const QRect& design, const Zoom& zoom);

// A length such as a border width: at least 1 when it was at least 1.
int zoomLength(int design, double scale);

// A font's size in pixels, rounded down: type drawn a fraction of a pixel
// small keeps within boxes that its designed size just fills.
int zoomFontPixels(int design, double scale);

} // namespace forms
