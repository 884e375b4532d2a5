#pragma once
// What a picture box offers to the code that fills it: no widget needed,
// so the play and picture logic can be tested with a plain fake.
#include <QImage>
#include <QSize>
#include <QString>

class PictureHolder {
public:
    virtual ~PictureHolder() = default;
    // Size in device pixels at which a picture for this box is decoded.
    virtual QSize decodeSize() const = 0;
    virtual void setPicture(const QImage& picture) = 0;
    virtual void clearPicture() = 0;
    // The picture shown now; null when the box is empty.
    virtual QImage picture() const = 0;

    // The file the picture came from, so that it can be decoded again at
    // another size; empty when it came from no file.
    QString source() const { return source_; }
    void setSource(const QString& path) { source_ = path; }

private:
    QString source_;
};
