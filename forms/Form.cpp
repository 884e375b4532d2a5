#include "forms/Form.h"

#include "forms/FormSlot.h"
#include "forms/FormTimer.h"
#include "forms/Twips.h"
#include "forms/VbColor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

#include <cmath>

namespace forms {

Form::Form(const QString& objectName, const QString& caption, int clientWidthTwips,
           int clientHeightTwips, quint32 backColor)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setFixedSize(px(clientWidthTwips), px(clientHeightTwips));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, vbColor(backColor));
    setPalette(pal);
    setAutoFillBackground(true);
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
    show();
    activateWindow();
    Form_Activate();
}

void Form::Hide()
{
    hide();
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
