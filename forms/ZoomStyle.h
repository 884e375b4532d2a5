#pragma once
// The application's style: the controls' own marks (the check box's box and
// tick) grow with a zoomed screen like everything else on it.
#include <QProxyStyle>

namespace forms {

class ZoomStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit ZoomStyle(QStyle* base);
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

} // namespace forms
