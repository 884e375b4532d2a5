#pragma once
// The controls the screens are built from, placed in twips within the
// client area of their window.
#include "forms/PictureHolder.h"
#include "forms/Twips.h"
#include "forms/Zoom.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace forms {

// A one-line caption, clipped at its box unless told otherwise.
class Label : public QLabel, public ZoomAware {
    Q_OBJECT
public:
    Label(QWidget* parent, const QString& name, Twips at, const QString& caption);
    void setForeColor(quint32 color);
    void setBackColor(quint32 color);
    void setZoom(double scale) override;

    // The label's box in its window's layout. The widget itself may reach
    // further right when its caption runs on (letTextRunOn).
    QRect box() const { return QRect(pos(), QSize(boxWidth(), height())); }
    // A caption wider than the box runs on to the right over whatever lies
    // beyond; the back colour still fills only the box. For labels with
    // nothing beside them.
    void letTextRunOn();
    // Tightens the letter spacing until the caption's ink is at most this
    // many pixels wide. For labels with a control right after them.
    void fitTextWithin(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void keepFirstLetterWhole();
    // Where the caption's ink ends, from the label's left edge.
    int textRight() const;

    int boxWidth() const;

    int boxWidth_ = 0; // at 1x
    double zoom_ = 1.0;
    bool filled_ = false;
};

// Width in pixels from the start of a caption's pen position to the right
// edge of its ink, in the font it is drawn with.
int inkRight(const QFont& font, const QString& text);

// A push button drawn flat in exactly its face colour, with a thin 3-D edge:
// raised when up, sunk with the caption moved down by a pixel when pressed,
// and a dotted frame round the caption when it has the focus. Space, Return
// and Enter click a focused button.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    CommandButton(QWidget* parent, const QString& name, Twips at, const QString& caption);
    void setBackColor(quint32 color);
    quint32 backColor() const { return backColor_; }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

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
    // Raised by the second press of a double-click, which raises no Click.
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    QSize decodeLogical_;
    bool border_ = false;
    bool pressed_ = false;
    double zoom_ = 1.0;
};

} // namespace forms
