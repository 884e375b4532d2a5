/*
 * Wraps a base style and scales the check-box and radio-button indicator sizes and the label
 * spacing by each widget's zoom property; every other metric passes through unchanged.
 */
#include "forms/ZoomStyle.h"

#include "forms/Zoom.h"

#include <QWidget>

namespace forms {

ZoomStyle::ZoomStyle(QStyle* base)
    : QProxyStyle(base)
{
}

int ZoomStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int design = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
        break;
    default:
        return design;
    }
    // A null widget, or one without the property, reads 0, so only scales above 1 change these
    // metrics.
    const double scale = widget ? widget->property(ZoomProperty).toDouble() : 0.0;
    return scale > 1.0 ? zoomLength(design, scale) : design;
}

} // namespace forms
