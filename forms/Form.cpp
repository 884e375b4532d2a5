#include "forms/Form.h"

#include "forms/Controls.h"
#include "forms/FormSlot.h"
#include "forms/FormTimer.h"
#include "forms/Twips.h"
#include "forms/VbColor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <cmath>

namespace forms {

namespace {

bool& fullScreenFlag()
{
    static bool wanted = false;
    return wanted;
}

PictureRedecoder& redecoder()
{
    static PictureRedecoder decoder;
    return decoder;
}

QFont zoomedFont(QFont font, double scale)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(zoomFontPixels(font.pixelSize(), scale));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    if (font.letterSpacingType() == QFont::AbsoluteSpacing)
        font.setLetterSpacing(QFont::AbsoluteSpacing, font.letterSpacing() * scale);
    return font;
}

// Resizing by hand sends many sizes in a row: pictures are decoded again
// once the size has settled.
constexpr int RedecodeDelayMs = 150;

} // namespace

void setPictureRedecoder(PictureRedecoder decoder)
{
    redecoder() = std::move(decoder);
}

bool Form::fullScreenWanted()
{
    return fullScreenFlag();
}

void Form::setFullScreenWanted(bool on)
{
    fullScreenFlag() = on;
}

Form::Form(const QString& objectName, const QString& caption, int clientWidthTwips,
           int clientHeightTwips, quint32 backColor)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // Opens at its designed size; larger (maximised, resized, full screen)
    // the whole layout is zoomed, never rearranged.
    designSize_ = QSize(px(clientWidthTwips), px(clientHeightTwips));
    resize(designSize_);
    setMinimumSize(designSize_);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, vbColor(backColor));
    setPalette(pal);
    setAutoFillBackground(true);

    // Shortcuts are matched before the key reaches any control, so F11 and
    // the Esc that leaves full screen type nothing and act on no screen.
    auto* fullScreenKey = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(fullScreenKey, &QShortcut::activated, this, &Form::toggleFullScreen);
    leaveFullScreen_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leaveFullScreen_->setEnabled(false);
    connect(leaveFullScreen_, &QShortcut::activated, this, [this] {
        if (isFullScreen())
            toggleFullScreen();
    });
    redecodeTimer_ = new QTimer(this);
    redecodeTimer_->setSingleShot(true);
    redecodeTimer_->setInterval(RedecodeDelayMs);
    connect(redecodeTimer_, &QTimer::timeout, this, &Form::redecodePictures);
}

void Form::Form_QueryUnload(bool&, int) {}

QPoint Form::centredIn(const QRect& area, const QSize& size)
{
    // To the nearest pixel: QRect::center() would round the area's centre down.
    const auto offset = [](int room, int extent) { return int(std::lround((room - extent) / 2.0)); };
    return area.topLeft() + QPoint(offset(area.width(), size.width()), offset(area.height(), size.height()));
}

void Form::Form_KeyPress(qint16&) {}

void Form::Show()
{
    if (!centred_) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(centredIn(screen->availableGeometry(), size()));
        }
        centred_ = true;
    }
    // Full screen or not as the last screen was; Esc brings back the window
    // as it would have opened.
    leaveFullScreen_->setEnabled(fullScreenWanted());
    if (fullScreenWanted()) {
        if (!isFullScreen())
            normalGeometry_ = geometry();
        showFullScreen();
    } else if (isFullScreen()) {
        showNormal();
        setGeometry(normalGeometry_);
    } else {
        show();
    }
    activateWindow();
    Form_Activate();
}

void Form::Hide()
{
    hide();
}

void Form::toggleFullScreen()
{
    const bool on = !isFullScreen();
    setFullScreenWanted(on);
    leaveFullScreen_->setEnabled(on);
    if (on) {
        normalGeometry_ = geometry();
        showFullScreen();
    } else {
        showNormal();
        setGeometry(normalGeometry_);
    }
}

void Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyZoom(fitZoom(designSize_, size()));
}

void Form::applyZoom(const Zoom& zoom)
{
    if (zoom == zoom_)
        return;
    for (QObject* child : children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow())
            continue;
        auto look = designLooks_.find(control);
        if (look == designLooks_.end())
            look = designLooks_.insert(control, {control->geometry(), control->font()});
        control->setGeometry(zoomRect(look->rect, zoom));
        control->setFont(zoomedFont(look->font, zoom.scale));
        control->setProperty(ZoomProperty, zoom.scale);
        if (auto* aware = dynamic_cast<ZoomAware*>(control))
            aware->setZoom(zoom.scale);
    }
    zoom_ = zoom;
    redecodeTimer_->start();
}

void Form::redecodePictures()
{
    if (!redecoder())
        return;
    for (PictureBox* box : findChildren<PictureBox*>(Qt::FindDirectChildrenOnly)) {
        const QSize size = box->decodeSize();
        if (box->source().isEmpty() || box->picture().isNull() || box->picture().size() == size)
            continue;
        const QImage picture = redecoder()(box->source(), size);
        if (!picture.isNull())
            box->setPicture(picture);
    }
}

void Form::tearDown()
{
    for (FormTimer* timer : findChildren<FormTimer*>())
        timer->setEnabled(false);
    if (keyPreview_)
        qApp->removeEventFilter(this);
}

void Form::setKeyPreview(bool on)
{
    if (on == keyPreview_)
        return;
    keyPreview_ = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void Form::closeEvent(QCloseEvent* event)
{
    // The window itself never closes: an approved request unloads the screen
    // through its slot, which hides it and deletes it later.
    event->ignore();
    const int mode = event->spontaneous() ? FromControlMenu : AppWindows;
    if (owner_)
        owner_->unload(mode);
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched != firstKeyReceiver())
        return false;
    // A key the focused control ignores travels on to its parents and passes
    // this filter again; only its first receiver hands it to the window, so
    // every typed character reaches Form_KeyPress exactly once.
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.isEmpty())
        return false;
    qint16 keyAscii = qint16(text.at(0).unicode());
    Form_KeyPress(keyAscii);
    return false;
}

QObject* Form::firstKeyReceiver()
{
    // Where Qt delivers a key of this window first: a keyboard grabber, else
    // the window's focus widget, else the window itself.
    if (QWidget* grabber = QWidget::keyboardGrabber())
        return grabber->window() == this ? grabber : nullptr;
    QWidget* focus = focusWidget();
    return focus ? focus : this;
}

} // namespace forms
