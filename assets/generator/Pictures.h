#pragma once

#include "app/PictureCounts.h"

#include <QImage>
#include <QString>

// The game's pictures: the stand-by card and three folders of play pictures.
namespace pictures {

using Module1::PictureFolders;
using Module1::PicturesPerFolder;

QImage standby();             // img/n.jpg: grey card with a big "?"
QImage fruit(int index);      // img1: fruit on warm gradients
QImage animal(int index);     // img2: animal faces and stars on cool colours
QImage landscape(int index);  // img3: skies, hills and water
QImage play(int folder, int index);

// JPEG, quality 85, baseline (not progressive, not optimised).
bool saveJpeg(const QImage &image, const QString &path);

// Writes img/n.jpg and img1/ .. img3/ n0.jpg .. n9.jpg below outDir.
bool writeAll(const QString &outDir);

} // namespace pictures
