#pragma once
// A picture box that only keeps its picture, for tests of code that fills boxes.
#include "forms/PictureHolder.h"

class FakePictureHolder : public PictureHolder {
public:
    explicit FakePictureHolder(QSize size = QSize(543, 543)) : size_(size) {}
    QSize decodeSize() const override { return size_; }
    void setPicture(const QImage& picture) override { picture_ = picture; }
    void clearPicture() override { picture_ = QImage(); }
    QImage picture() const override { return picture_; }

private:
    QSize size_;
    QImage picture_;
};
