#include "forms/Fonts.h"

#include "forms/Twips.h"
#include "forms/ZoomStyle.h"

#include <QApplication>
#include <QStringList>
#include <QStyleFactory>

namespace forms {

namespace {

QStringList familiesFor(const QString& designName)
{
    const QString fallback = QStringLiteral("Noto Sans CJK JP");
    if (designName == QStringLiteral("ＭＳ ゴシック"))
        return {QStringLiteral("IPAGothic"), fallback};
    return {QStringLiteral("IPAPGothic"), fallback};
}

} // namespace

QFont designFont(const QString& designName, double points, bool bold)
{
    QFont font;
    font.setFamilies(familiesFor(designName));
    // Pixel sizes keep the design's proportions whatever DPI the display reports.
    font.setPixelSize(pointsToPixels(points));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

QFont defaultFont()
{
    return designFont(QStringLiteral("ＭＳ Ｐゴシック"), 9);
}

void installLook()
{
    // Fusion paints a button's face in its palette colour on every platform,
    // so the coloured buttons look as designed.
    QApplication::setStyle(new ZoomStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QApplication::setFont(defaultFont());
}

} // namespace forms
