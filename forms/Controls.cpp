/*
 * Builds the screen controls and paints most of them itself, so their colours come straight from
 * colour values through vbColor. Each constructor names its widget and sets its geometry from
 * twips through place. Zoom-aware controls keep 1x measurements (a label's box width, a shape's
 * border width) plus the scale passed to setZoom, and multiply the two when painting through
 * zoomLength. Labels measure their caption's ink with inkRight to set an indent, run on past the
 * box or tighten their letter spacing. PictureBox turns press and release pairs into Click, and
 * reports decodeSize so pictures can be decoded again for the current zoom.
 */
#include "forms/Controls.h"

#include "forms/Twips.h"
#include "forms/VbColor.h"
#include "forms/Zoom.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace forms {

namespace {

// Every control constructor calls this, so its geometry is set from twips before anything reads
// width() or height().
void place(QWidget* control, const QString& name, Twips at)
{
    control->setObjectName(name);
    control->setGeometry(twipsRect(at.left, at.top, at.width, at.height));
}

// Only the one role changes; the others keep what the widget's palette already had.
void setRole(QWidget* control, QPalette::ColorRole role, quint32 color)
{
    QPalette pal = control->palette();
    pal.setColor(role, vbColor(color));
    control->setPalette(pal);
}

} // namespace

// QRect::right() is inclusive, hence the +1: ink ending in column 41 gives 42. A caption with no
// ink has an empty rectangle whose right() is -1, so the result is 0, and the clamp keeps it from
// going negative.
int inkRight(const QFont& font, const QString& text)
{
    const QRect ink = QFontMetrics(font).boundingRect(text);
    return std::max(ink.right() + 1, 0);
}

Label::Label(QWidget* parent, const QString& name, Twips at, const QString& caption)
    : QLabel(caption, parent)
{
    place(this, name, at);
    // Read straight after place and before any zoom, so this is the 1x width; letTextRunOn may
    // widen the widget later, but the box keeps this width.
    boxWidth_ = width();
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Captions stay on one line and are clipped at the label's edge.
    setWordWrap(false);
    keepFirstLetterWhole();
}

void Label::keepFirstLetterWhole()
{
    // A first letter whose ink reaches left of the pen (a V) would lose its
    // first column at the label's edge: move the caption in by as much.
    const int left = QFontMetrics(font()).boundingRect(text()).left();
    // Example: ink starting at x = -2 gives an indent of 2. Otherwise -1 leaves QLabel's default
    // indent in place.
    setIndent(left < 0 ? -left : -1);
}

int Label::textRight() const
{
    // An indent of -1 (the default) counts as 0 here.
    return std::max(indent(), 0) + inkRight(font(), text());
}

void Label::changeEvent(QEvent* event)
{
    // A new font, including the zoomed one a screen sets on its controls, moves the ink's left
    // reach, so the indent is worked out again.
    if (event->type() == QEvent::FontChange)
        keepFirstLetterWhole();
    QLabel::changeEvent(event);
}

void Label::setForeColor(quint32 color)
{
    setRole(this, QPalette::WindowText, color);
}

void Label::setBackColor(quint32 color)
{
    setRole(this, QPalette::Window, color);
    // paintEvent fills the box only once this is set; until then the label leaves its background
    // unpainted.
    filled_ = true;
    update();
}

void Label::setZoom(double scale)
{
    zoom_ = scale;
    update();
}

int Label::boxWidth() const
{
    // The 1x box width scaled by the current zoom.
    return zoomLength(boxWidth_, zoom_);
}

void Label::letTextRunOn()
{
    // The widget never becomes narrower than its box: with a box of 80 and ink ending at 95, it
    // becomes 95 wide.
    resize(std::max(boxWidth(), textRight()), height());
}

void Label::fitTextWithin(int pixels)
{
    QFont tightened = font();
    // The indent is taken out of the room first, because textRight adds it back.
    const int room = pixels - std::max(indent(), 0);
    // A tenth of a pixel at a time; a handful of steps at most for our captions.
    for (double spacing = 0; inkRight(tightened, text()) > room && spacing > -2.0;) {
        spacing -= 0.1;
        tightened.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    }
    // setFont raises a FontChange, which recomputes the indent for the tightened font.
    setFont(tightened);
}

void Label::paintEvent(QPaintEvent* event)
{
    if (filled_) {
        QPainter painter(this);
        // Only the box is filled, so caption text that runs on beyond it has no back colour behind
        // it.
        painter.fillRect(QRect(0, 0, boxWidth(), height()), palette().color(QPalette::Window));
    }
    QLabel::paintEvent(event);
}

CommandButton::CommandButton(QWidget* parent, const QString& name, Twips at, const QString& caption)
    : QPushButton(caption, parent)
{
    place(this, name, at);
    connect(this, &QPushButton::clicked, this, &CommandButton::Click);
}

void CommandButton::setBackColor(quint32 color)
{
    // Kept separately because paintEvent fills the face with this value and does not use the
    // palette's Button colour.
    backColor_ = color;
    setRole(this, QPalette::Button, color);
    update();
}

void CommandButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, vbColor(backColor_));
    const QColor light(255, 255, 255), dark(0, 0, 0), shadow(128, 128, 128);
    const auto edge = [&painter](QRect box, const QColor& topLeft, const QColor& bottomRight) {
        painter.fillRect(box.left(), box.top(), box.width(), 1, topLeft);
        painter.fillRect(box.left(), box.top(), 1, box.height(), topLeft);
        painter.fillRect(box.left(), box.bottom(), box.width(), 1, bottomRight);
        painter.fillRect(box.right(), box.top(), 1, box.height(), bottomRight);
    };
    // Pressed: a black outer ring and a grey inner ring. Up: white top and left, black bottom and
    // right, and grey only along the inner bottom and right.
    const bool down = isDown();
    if (down) {
        edge(r, dark, dark);
        edge(r.adjusted(1, 1, -1, -1), shadow, shadow);
    } else {
        edge(r, light, dark);
        const QRect inner = r.adjusted(1, 1, -1, -1);
        painter.fillRect(inner.left(), inner.bottom(), inner.width(), 1, shadow);
        painter.fillRect(inner.right(), inner.top(), 1, inner.height(), shadow);
    }
    // When pressed, the caption and its focus frame shift one pixel right and down, along with the
    // sunken edge.
    const QRect captionArea = down ? r.translated(1, 1) : r;
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(captionArea, Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        QPen dotted(dark, 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.drawRect(captionArea.adjusted(3, 3, -5, -5));
    }
}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter click a focused button at once, as Space does on release.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // The key is accepted even when it auto-repeats, so holding Return clicks once and the key
        // never reaches a parent.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TextBox::TextBox(QWidget* parent, const QString& name, Twips at)
    : QLineEdit(parent)
{
    place(this, name, at);
}

void TextBox::setBackColor(quint32 color)
{
    // In a QLineEdit, Base is the colour of the editing field.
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
    // Mouse events go to whatever widget lies beneath the shape.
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
    // The border width is scaled by the zoom, and the four bands are drawn inside the rectangle:
    // with w = 2, the top band covers rows 0 and 1.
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
    // Without a set logical size, this uses the widget's current size, which is already zoomed.
    // Example: 100x50 at zoom 1.5 on a display with a pixel ratio of 2 gives 300x150.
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
        // Smoothing is used only when the image is stretched, for example before it has been
        // decoded again for a new size.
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

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double-click: its release clicks nothing.
    pressed_ = false;
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left release inside the box after an armed left press. Dragging out before
    // releasing clicks nothing.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        emit Click();
}

} // namespace forms
