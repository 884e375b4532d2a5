#pragma once
// A game folder made on the fly: img/n.jpg and every picture of every picture
// folder, each one solid colour, so a box's picture tells where it came from.
#include "app/PictureCounts.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

class GameFolder {
public:
    GameFolder()
    {
        QDir root(dir_.path());
        root.mkpath(QStringLiteral("img"));
        write(QStringLiteral("img/n.jpg"), fallbackColour());
        for (int folder = 1; folder <= Module1::PictureFolders; ++folder) {
            root.mkpath(QStringLiteral("img%1").arg(folder));
            for (int i = 0; i < Module1::PicturesPerFolder; ++i)
                write(QStringLiteral("img%1/n%2.jpg").arg(folder).arg(i), colour(folder, i));
        }
    }

    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.filePath(relative); }

    // Hue tells the picture, saturation and value the folder.
    static QColor colour(int folder, int index)
    {
        using namespace Module1;
        return QColor::fromHsv(index * (360 / PicturesPerFolder), 90 + folder * (165 / PictureFolders),
                               255 - folder * (90 / PictureFolders));
    }
    static QColor fallbackColour() { return QColor(128, 128, 128); }

    void write(const QString& relative, const QColor& c, int side = 64) const
    {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(c);
        image.save(dir_.filePath(relative), "JPEG", 95);
    }
    void remove(const QString& relative) const { QFile::remove(dir_.filePath(relative)); }

    // "img2/n7", "fallback", "empty" or "?" for the picture a box shows.
    static QString identify(const QImage& image)
    {
        if (image.isNull())
            return QStringLiteral("empty");
        const QColor seen = image.pixelColor(image.width() / 2, image.height() / 2);
        auto near = [&](const QColor& c) {
            return qAbs(c.red() - seen.red()) + qAbs(c.green() - seen.green()) + qAbs(c.blue() - seen.blue()) < 30;
        };
        if (near(fallbackColour()))
            return QStringLiteral("fallback");
        for (int folder = 1; folder <= Module1::PictureFolders; ++folder)
            for (int i = 0; i < Module1::PicturesPerFolder; ++i)
                if (near(colour(folder, i)))
                    return QStringLiteral("img%1/n%2").arg(folder).arg(i);
        return QStringLiteral("?");
    }

private:
    QTemporaryDir dir_;
};
