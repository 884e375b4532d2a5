/*
 * Builds the game's image set and writes it to disk. standby paints the grey placeholder card, and
 * play picks one of three picture functions by folder number. writeAll saves the placeholder
 * first, then every folder and index, through saveJpeg, and stops at the first failure.
 */
#include "Pictures.h"

#include "PictureKit.h"

#include <QDir>
#include <QImageWriter>
#include <QLinearGradient>

namespace pictures {

QImage standby()
{
    // Deliberately colourless: a grey card with a big question mark, so it
    // can never be mistaken for a play picture.
    QImage image = kit::canvas(QColor(200, 200, 200));
    QPainter p(&image);
    kit::prepare(p);

    // The gradient repaints the whole canvas, so the canvas fill colour ends up covered.
    QLinearGradient bg(0, 0, 0, kit::kSize);
    bg.setColorAt(0, QColor(214, 214, 214));
    bg.setColorAt(1, QColor(176, 176, 176));
    p.fillRect(image.rect(), bg);

    // Faint diagonal hatching.
    p.setPen(QPen(QColor(255, 255, 255, 40), 14));
    // Starting at -kSize lets lines that begin left of the canvas still cross its lower-left part.
    // With a step of 48 that is 27 lines at 45 degrees.
    for (int k = -kit::kSize; k < kit::kSize; k += 48)
        p.drawLine(QPointF(k, 0), QPointF(k + kit::kSize, kit::kSize));

    const QRectF card(70, 60, 500, 520);
    // The shadow box is the card widened by 10 px on each side and moved down by 30 to 40 px, so
    // it peeks out below the card.
    kit::shadow(p, card.adjusted(-10, 30, 10, 40), 60);
    p.setPen(QPen(QColor(150, 150, 150), 6));
    p.setBrush(QColor(248, 248, 248));
    p.drawRoundedRect(card, 36, 36);
    p.setPen(QPen(QColor(190, 190, 190), 4, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(22, 22, -22, -22), 22, 22);

    // Passing an invalid outline colour does no harm here, because a width of 0 skips the stroke.
    kit::outlinedText(p, QStringLiteral("?"), kit::textFont(330, true), QPointF(320, 270),
                      QColor(110, 110, 110), QColor(), 0);
    kit::outlinedText(p, QStringLiteral("no picture"), kit::textFont(46, true), QPointF(320, 470),
                      QColor(120, 120, 120), QColor(), 0);
    kit::outlinedText(p, QStringLiteral("画像がありません"), kit::textFont(30), QPointF(320, 523),
                      QColor(140, 140, 140), QColor(), 0);
    return image;
}

QImage play(int folder, int index)
{
    // Any folder other than 1 or 2, including out-of-range numbers, falls through to landscape.
    switch (folder) {
    case 1: return fruit(index);
    case 2: return animal(index);
    default: return landscape(index);
    }
}

bool saveJpeg(const QImage &image, const QString &path)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    return writer.write(image);
}

bool writeAll(const QString &outDir)
{
    const QDir out(outDir);
    // mkpath also succeeds when the directory already exists. On any failure, files already
    // written are left in place.
    if (!out.mkpath(QStringLiteral("img")))
        return false;
    if (!saveJpeg(standby(), out.filePath(QStringLiteral("img/n.jpg"))))
        return false;
    for (int folder = 1; folder <= PictureFolders; ++folder) {
        const QString sub = QStringLiteral("img%1").arg(folder);
        if (!out.mkpath(sub))
            return false;
        for (int index = 0; index < PicturesPerFolder; ++index) {
            // For example, folder 2 and index 3 give img2/n3.jpg.
            const QString file = out.filePath(QStringLiteral("%1/n%2.jpg").arg(sub).arg(index));
            if (!saveJpeg(play(folder, index), file))
                return false;
        }
    }
    return true;
}

} // namespace pictures
