#pragma once
// One decoder for each kind of picture file, judged by content. Each takes
// the whole file, checks the sizes its header claims against PictureLimits
// before it takes any pixel memory, and returns the picture upright, at
// least about as large as `box` where the format can decode smaller, or a
// null image when the file is broken, hostile or beyond the limits. Each is
// reentrant: any thread may decode any file at any time.
#include <QByteArrayView>
#include <QImage>

enum class PictureKind { Unknown, Jpeg, Png, Gif, Bmp, Webp, Heif, Tiff };

PictureKind SniffPicture(QByteArrayView data);

QImage DecodeJpeg(QByteArrayView data, QSize box);
QImage DecodeWebp(QByteArrayView data, QSize box);
QImage DecodeHeif(QByteArrayView data, QSize box);
QImage DecodeTiff(QByteArrayView data, QSize box);
// PNG: its picture chunks only (no colour profile, no text, the first frame
// of an APNG), within the whole-decode budget.
QImage DecodePng(QByteArrayView data, QSize box);
// The PNG with only IHDR, PLTE, tRNS, IDAT and IEND, or empty when its
// chunks are broken or its header asks for more than the budget.
QByteArray EssentialPng(QByteArrayView data);
// PNG, GIF (first frame) and BMP through Qt's readers.
QImage DecodeWithQt(QByteArrayView data, PictureKind kind);
