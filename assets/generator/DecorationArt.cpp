/*
 * Paints four small decoration pictures in 30-by-30 pixel coordinates and saves them as GIF files.
 * draw picks the artwork by number, paints it on a transparent premultiplied canvas and hands back
 * plain ARGB32 for gif::fromImage. writeAll makes the folder, then draws and writes d1..d4 in
 * order. It returns false at the first failure, and files written before that failure stay on
 * disk.
 */
#include "DecorationArt.h"

#include "GifWriter.h"
#include "PictureKit.h"

#include <QDir>

namespace decorations {
namespace {

void starArt(QPainter &p)
{
    // A five-pointed star centred at (15, 16) with a small pale highlight up and to the left.
    p.setPen(QPen(QColor(239, 108, 0), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 214, 0));
    p.drawPath(kit::star(QPointF(15, 16), 13.5, 5.8, 5, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 249, 196));
    p.drawEllipse(QRectF(10.5, 10.5, 4, 4));
}

void heartArt(QPainter &p)
{
    QPainterPath heart;
    // The heart is four cubic curves, from the bottom tip at (15, 27) up the left side, over both
    // lobes meeting at (15, 8), and back down.
    heart.moveTo(15, 27);
    heart.cubicTo(4, 19, 1, 13, 3, 8);
    heart.cubicTo(5, 3, 12, 2, 15, 8);
    heart.cubicTo(18, 2, 25, 3, 27, 8);
    heart.cubicTo(29, 13, 26, 19, 15, 27);
    heart.closeSubpath();
    p.setPen(QPen(QColor(183, 28, 28), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 23, 68));
    p.drawPath(heart);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 205, 210));
    p.drawEllipse(QRectF(6.5, 7.5, 4.5, 3.5));
}

void flowerArt(QPainter &p)
{
    const QPointF c(15, 15);
    p.setPen(QPen(QColor(194, 24, 91), 1.2));
    p.setBrush(QColor(255, 128, 171));
    // Five petals, each the same ellipse above the centre turned a further 72 degrees; the yellow
    // centre is drawn last to cover their inner ends.
    for (int k = 0; k < 5; ++k) {
        p.save();
        p.translate(c);
        p.rotate(k * 72);
        p.drawEllipse(QRectF(-5, -14, 10, 12));
        p.restore();
    }
    p.setPen(QPen(QColor(245, 127, 23), 1.2));
    p.setBrush(QColor(255, 235, 59));
    p.drawEllipse(kit::circle(c, 5));
}

void noteArt(QPainter &p)
{
    const QColor blue(41, 98, 255);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    // Both note heads share one ellipse tilted -22 degrees, each in its own saved frame.
    p.save();
    p.translate(9, 23);
    p.rotate(-22);
    p.drawEllipse(QRectF(-6, -4.2, 12, 8.4));
    p.restore();
    p.save();
    p.translate(22, 20);
    p.rotate(-22);
    p.drawEllipse(QRectF(-6, -4.2, 12, 8.4));
    p.restore();
    p.setPen(QPen(blue, 2.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(13.6, 22), QPointF(13.6, 4));
    p.drawLine(QPointF(26.6, 19), QPointF(26.6, 2));
    // The beam is a closed quadrilateral joining the two stem tops, drawn with no pen after the
    // stems.
    QPainterPath beam(QPointF(12.3, 3.5));
    beam.lineTo(27.9, 0.8);
    beam.lineTo(27.9, 6.3);
    beam.lineTo(12.3, 9);
    beam.closeSubpath();
    p.setPen(Qt::NoPen);
    p.drawPath(beam);
}

} // namespace

QImage draw(int n)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    kit::prepare(p);
    switch (n) {
    case 1: starArt(p); break;
    case 2: heartArt(p); break;
    case 3: flowerArt(p); break;
    // n = 4 and any number outside 1..3 give the note.
    default: noteArt(p); break;
    }
    // Painting is ended before the conversion so that the image is no longer in use by the
    // painter.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool writeAll(const QString &dir)
{
    // If the folder cannot be made, nothing is written.
    if (!QDir().mkpath(dir))
        return false;
    for (int n = 1; n <= kCount; ++n) {
        const QString path = QDir(dir).filePath(QStringLiteral("d%1.gif").arg(n));
        // Each picture is drawn fresh and converted to GIF data before writing; the first failed
        // write stops the loop.
        if (!gif::write(path, gif::fromImage(draw(n))))
            return false;
    }
    return true;
}

} // namespace decorations
