#include "forms/Controls.h"

#include "forms/Twips.h"
#include "forms/VbColor.h"
#include "forms/Zoom.h"

#include <QMouseEvent>
#include <QPainter>

namespace forms {

namespace {

void place(QWidget* control, const QString& name, Twips at)
{
    control->setObjectName(name);
    control->setGeometry(twipsRect(at.left, at.top, at.width, at.height));
}

void setRole(QWidget* control, QPalette::ColorRole role, quint32 color)
{
    QPalette pal = control->palette();
    pal.setColor(role, vbColor(color));
    control->setPalette(pal);
}

} // namespace

Label::Label(QWidget* parent, const QString& name, Twips at, const QString& caption)
    : QLabel(caption, parent)
{
    place(this, name, at);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Captions stay on one line and are clipped at the label's edge.
    setWordWrap(false);
}

void Label::setForeColor(quint32 color)
{
    setRole(this, QPalette::WindowText, color);
}

void Label::setBackColor(quint32 color)
{
    setRole(this, QPalette::Window, color);
    setAutoFillBackground(true);
}

CommandButton::CommandButton(QWidget* parent, const QString& name, Twips at, const QString& caption)
    : QPushButton(caption, parent)
{
    place(this, name, at);
    connect(this, &QPushButton::clicked, this, &CommandButton::Click);
}

void CommandButton::setBackColor(quint32 color)
{
    backColor_ = color;
    setRole(this, QPalette::Button, color);
}

TextBox::TextBox(QWidget* parent, const QString& name, Twips at)
    : QLineEdit(parent)
{
    place(this, name, at);
}

void TextBox::setBackColor(quint32 color)
{
    setRole(this, QPalette::Base, color);
}

CheckBox::CheckBox(QWidget* parent, const QString& name, Twips at, const QString& caption)
    : QCheckBox(caption, parent)
{
    place(this, name, at);
    // toggled is emitted inside setChecked, synchronously and only on a change,
    // for the player's clicks and for code alike.
    connect(this, &QCheckBox::toggled, this, &CheckBox::Click);
}

Shape::Shape(QWidget* parent, const QString& name, Twips at)
    : QWidget(parent)
{
    place(this, name, at);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setFill(quint32 color)
{
    filled_ = true;
    fill_ = color;
    update();
}

void Shape::setBorder(quint32 color, int widthPixels)
{
    border_ = color;
    borderWidth_ = widthPixels;
    update();
}

void Shape::setZoom(double scale)
{
    zoom_ = scale;
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (filled_)
        painter.fillRect(rect(), vbColor(fill_));
    // The outline lies inside the shape's rectangle, as wide as asked.
    const QColor line = vbColor(border_);
    const int w = zoomLength(borderWidth_, zoom_);
    painter.fillRect(0, 0, width(), w, line);
    painter.fillRect(0, height() - w, width(), w, line);
    painter.fillRect(0, 0, w, height(), line);
    painter.fillRect(width() - w, 0, w, height(), line);
}

PictureBox::PictureBox(QWidget* parent, const QString& name, Twips at)
    : QWidget(parent)
{
    place(this, name, at);
}

void PictureBox::setBorder(bool on)
{
    border_ = on;
    update();
}

void PictureBox::setZoom(double scale)
{
    zoom_ = scale;
    update();
}

QSize PictureBox::decodeSize() const
{
    const QSize logical = decodeLogical_.isValid() ? (QSizeF(decodeLogical_) * zoom_).toSize() : size();
    return (QSizeF(logical) * devicePixelRatioF()).toSize();
}

void PictureBox::setPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void PictureBox::clearPicture()
{
    picture_ = QImage();
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture_.isNull()) {
        if (picture_.size() != decodeSize())
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture_);
    }
    if (border_) {
        const int w = zoomLength(1, zoom_);
        const QColor ink(0, 0, 0);
        painter.fillRect(0, 0, width(), w, ink);
        painter.fillRect(0, height() - w, width(), w, ink);
        painter.fillRect(0, 0, w, height(), ink);
        painter.fillRect(width() - w, 0, w, height(), ink);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        emit Click();
}

} // namespace forms
