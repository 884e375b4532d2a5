#pragma once
// Reading a picture file into an image at the size it is shown.
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

// Reads and decodes a picture file at the given device-pixel size (stretched).
// Returns a null image on any failure; never throws, never blocks for long.
QImage LoadPictureFile(const QString& path, QSize size);

// LoadPictureFile or a stand-in for it (tests); see SetPictureLoader.
using PictureLoader = std::function<QImage(const QString& path, QSize size)>;
