#include "forms/Form.h"

#include "forms/FormSlot.h"
#include "forms/FormTimer.h"
#include "forms/Twips.h"
#include "forms/VbColor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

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

void Form::Form_KeyPress(qint16&) {}

void Form::Show()
{
    if (!centred_) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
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
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this)
        return false;
    // A key the focused control ignores travels on to its parents; the window
    // handles each typed character once, at its first receiver.
    if (event == lastKeyEvent_ && lastKeyReceiver_ && widget->isAncestorOf(lastKeyReceiver_))
        return false;
    lastKeyEvent_ = event;
    lastKeyReceiver_ = widget;
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.isEmpty())
        return false;
    qint16 keyAscii = qint16(text.at(0).unicode());
    Form_KeyPress(keyAscii);
    return false;
}

} // namespace forms
