/*
 * Provides the drawing helpers that the generated pictures are built from. canvas makes a
 * fixed-size RGB32 image with fixed resolution metadata, and prepare turns on smoothing for a
 * painter drawing into it. The other helpers either paint onto that painter or return geometry
 * (paths, rectangles) for the caller to draw. The painting helpers wrap their pen and brush
 * changes in save/restore, so the caller's painter state survives each call. indexDisc and
 * folderBadge draw at hard-coded pixel positions sized for the kSize canvas, and both draw their
 * text through outlinedText with a textFont.
 */
#include "PictureKit.h"

#include <QRadialGradient>
#include <QStringList>

#include <cmath>

namespace kit {

QImage canvas(QColor fill)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(fill);
    return image;
}

void prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QFont textFont(int pixelSize, bool bold)
{
    QFont font;
    // Qt tries the families in list order and uses the first one it finds installed.
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void outlinedText(QPainter &p, const QString &text, const QFont &font, QPointF centre,
                  const QColor &fill, const QColor &outline, qreal outlineWidth)
{
    QPainterPath path;
    // The text is laid out at the origin and then shifted so that the centre of its ink bounding
    // box lands on centre, rather than centring by font metrics. For example, a box centred at
    // (50,-30) is moved by centre minus (50,-30).
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    path.translate(centre - box.center());
    p.save();
    // The outline is stroked first and the fill is drawn over it, so only the outer half of the
    // stroke stays visible. A width of 0 or less skips the stroke entirely.
    if (outlineWidth > 0) {
        p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void indexDisc(QPainter &p, int index, const QColor &accent)
{
    // A centre of 528 with radius 100 puts the disc's right and bottom edges at 628, which is 12
    // px inside the 640 canvas.
    const QPointF c(528, 528);
    const qreal r = 100;
    p.save();
    // The shadow is the disc's bounding box dropped by 14 px. It is painted before the disc, so it
    // shows only along the lower edge.
    shadow(p, QRectF(c.x() - r, c.y() - r + 14, 2 * r, 2 * r), 90);
    p.setPen(QPen(accent, 12));
    p.setBrush(QColor(255, 255, 255, 240));
    p.drawEllipse(circle(c, r));
    const QColor ink = accent.darker(150);
    // Fill and outline share the same darker ink, so the 7 px stroke only thickens the digits. The
    // 2 px offset nudges them down.
    outlinedText(p, QString::number(index), textFont(176, true), c + QPointF(0, 2), ink, ink, 7);
    p.restore();
}

void folderBadge(QPainter &p, int folder, const QColor &accent)
{
    // Corner radii of 31 on a 62 px tall rectangle give fully round ends.
    const QRectF pill(22, 22, 168, 62);
    p.save();
    p.setPen(QPen(QColor(255, 255, 255), 5));
    p.setBrush(accent);
    p.drawRoundedRect(pill, 31, 31);
    outlinedText(p, QStringLiteral("img%1").arg(folder), textFont(40, true), pill.center(),
                 QColor(255, 255, 255), accent.darker(140), 0);
    p.restore();
}

QPainterPath star(QPointF centre, qreal outer, qreal inner, int points, qreal rotationDeg)
{
    QPainterPath path;
    // Subtracting 90 degrees puts the first outer point straight up, because y grows downwards.
    // rotationDeg then turns the star clockwise.
    const qreal base = (rotationDeg - 90.0) * M_PI / 180.0;
    // Vertices alternate between the outer and inner radius every pi/points radians. For example,
    // a 5-point star has 10 vertices 36 degrees apart.
    for (int i = 0; i < points * 2; ++i) {
        const qreal a = base + M_PI * i / points;
        const qreal r = (i % 2 == 0) ? outer : inner;
        const QPointF pt(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

namespace {

// An ellipse of the colour at its centre, fading out to its rim.
void softSpot(QPainter &p, const QRectF &ellipse, QColor centre)
{
    QColor rim = centre;
    rim.setAlpha(0);
    // The gradient radius is half the longer side. On a non-circular ellipse the fade therefore
    // reaches zero only at the ends of the long axis, and the short-axis rim stays partly opaque.
    QRadialGradient g(ellipse.center(), std::max(ellipse.width(), ellipse.height()) / 2);
    g.setColorAt(0.0, centre);
    g.setColorAt(1.0, rim);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(ellipse);
    p.restore();
}

} // namespace

void shadow(QPainter &p, const QRectF &ellipse, int alpha)
{
    softSpot(p, ellipse, QColor(0, 0, 0, alpha));
}

void gloss(QPainter &p, const QRectF &ellipse, int alpha)
{
    softSpot(p, ellipse, QColor(255, 255, 255, alpha));
}

QRectF circle(QPointF centre, qreal radius)
{
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

QPainterPath ellipses(std::initializer_list<QRectF> boxes)
{
    QPainterPath all;
    for (const QRectF &b : boxes) {
        QPainterPath one;
        one.addEllipse(b);
        // Each ellipse is merged with united, so overlapping boxes form one outline with no inner
        // seams. An empty list returns an empty path.
        all = all.united(one);
    }
    return all;
}

} // namespace kit
