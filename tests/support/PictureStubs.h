#pragma once
// A picture loader for logic tests: every path gives a 1x1 picture whose
// colour encodes the path's position in a list; listed-missing paths fail.
#include "media/Pictures.h"

#include <QColor>
#include <QSet>
#include <QStringList>

struct PictureStubs {
    QStringList loads;   // every path handed to the loader, in order
    QSet<QString> missing;

    PictureStubs()
    {
        SetPictureLoader([this](const QString& path, QSize) {
            loads.append(path);
            if (missing.contains(path))
                return QImage();
            QImage image(1, 1, QImage::Format_RGB32);
            image.setText(QStringLiteral("path"), path);
            image.fill(QColor(qHash(path) & 0xFFFFFF));
            return image;
        });
    }
    ~PictureStubs() { SetPictureLoader({}); }

    // The path a picture was loaded from; empty for no picture.
    static QString pathOf(const QImage& image) { return image.text(QStringLiteral("path")); }
};
