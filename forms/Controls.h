#pragma once
// The controls the screens are built from, placed in twips within the
// client area of their window.
#include "forms/Zoom.h"
#include "forms/PictureHolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace forms {

struct Twips {
    int left, top, width, height;
};

class Label : public QLabel {
    Q_OBJECT
public:
    Label(QWidget* parent, const QString& name, Twips at, const QString& caption);
    void setForeColor(quint32 color);
    void setBackColor(quint32 color);
};

// A push button whose face shows its back colour.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    CommandButton(QWidget* parent, const QString& name, Twips at, const QString& caption);
    void setBackColor(quint32 color);
    quint32 backColor() const { return backColor_; }

signals:
    void Click();

private:
    quint32 backColor_ = 0x8000000F;
};

class TextBox : public QLineEdit {
    Q_OBJECT
public:
    TextBox(QWidget* parent, const QString& name, Twips at);
    void setBackColor(quint32 color);
};

// A check box whose Click runs when the player ticks it and also,
// synchronously, whenever code changes its value (only when it changes).
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    CheckBox(QWidget* parent, const QString& name, Twips at, const QString& caption);
    int Value() const { return isChecked() ? 1 : 0; }
    void setValue(int value) { setChecked(value != 0); }

signals:
    void Click();
};

// A filled panel or an outline; it never takes clicks.
class Shape : public QWidget, public ZoomAware {
    Q_OBJECT
public:
    Shape(QWidget* parent, const QString& name, Twips at);
    void setFill(quint32 color);
    void setBorder(quint32 color, int widthPixels);
    void setZoom(double scale) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool filled_ = false;
    quint32 fill_ = 0;
    quint32 border_ = 0;
    int borderWidth_ = 1;
    double zoom_ = 1.0;
};

// A picture stretched to the box, an optional thin border, click events.
class PictureBox : public QWidget, public PictureHolder, public ZoomAware {
    Q_OBJECT
public:
    PictureBox(QWidget* parent, const QString& name, Twips at);
    void setBorder(bool on);
    // Pictures for this box are decoded at this logical size at 1x (default:
    // the box); a zoomed screen scales it with everything else.
    void setDecodeLogicalSize(QSize size) { decodeLogical_ = size; }
    void setZoom(double scale) override;

    QSize decodeSize() const override;
    void setPicture(const QImage& picture) override;
    void clearPicture() override;
    QImage picture() const override { return picture_; }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    QSize decodeLogical_;
    bool border_ = false;
    bool pressed_ = false;
    double zoom_ = 1.0;
};

} // namespace forms
