#pragma once
// A screen: a window with a client area designed in twips, loaded, shown,
// hidden and unloaded by its FormSlot, with the handlers named as the
// program names them.
#include "forms/Zoom.h"

#include <QFont>
#include <QHash>
#include <QWidget>
#include <functional>

class QShortcut;
class QTimer;

namespace forms {

class FormSlotBase;

// Decodes a box's picture again at a new size after the screen was zoomed;
// returns a null image when the file no longer loads.
using PictureRedecoder = std::function<QImage(const QString& source, QSize size)>;
void setPictureRedecoder(PictureRedecoder redecoder);

// Reasons handed to Form_QueryUnload.
enum UnloadMode : int {
    FromControlMenu = 0, // the close box or the window menu
    FromCode = 1,        // the program's own unload
    AppWindows = 2,      // the session is ending
    TaskManager = 3,
};

class Form : public QWidget {
    Q_OBJECT
public:
    Form(const QString& objectName, const QString& caption, int clientWidthTwips,
         int clientHeightTwips, quint32 backColor);

    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_QueryUnload(bool& Cancel, int UnloadMode);
    virtual void Form_KeyPress(qint16& KeyAscii);

    // A screen is shown and hidden with these (its FormSlot calls them), not
    // with QWidget::show()/hide(), which only map and unmap the window. Show
    // is the modeless show: centred the first time, full screen when that is
    // wanted, made active, then Form_Activate. Hide only hides the window;
    // the screen stays loaded.
    void Show();
    void Hide();

    // F11 on any screen: full screen on or off. The choice carries over to
    // the next screen shown, so a presenter sets it once.
    void toggleFullScreen();
    static bool fullScreenWanted();
    static void setFullScreenWanted(bool on);

    QSize designSize() const { return designSize_; }
    Zoom zoom() const { return zoom_; }

    // Called by the slot that owns the screen.
    void setOwner(FormSlotBase* owner) { owner_ = owner; }
    // Ends what must not outlive the unload at once (timers); the window and
    // its controls are deleted when control returns to the event loop, so a
    // handler that unloads its own screen runs to its end.
    void tearDown();

    // Top-left corner of a window of this size centred in the area, to the nearest pixel.
    static QPoint centredIn(const QRect& area, const QSize& size);

protected:
    // The window sees every typed character before the focused control; the
    // character still reaches that control.
    void setKeyPreview(bool on);
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* firstKeyReceiver();

    // What a control looked like at 1x, kept from the first zoom on.
    struct DesignLook {
        QRect rect;
        QFont font;
    };
    void applyZoom(const Zoom& zoom);
    void redecodePictures();

    QSize designSize_;
    Zoom zoom_;
    QHash<QWidget*, DesignLook> designLooks_;
    QTimer* redecodeTimer_ = nullptr;
    QShortcut* leaveFullScreen_ = nullptr;
    QRect normalGeometry_;
    FormSlotBase* owner_ = nullptr;
    bool keyPreview_ = false;
    bool centred_ = false;
};

} // namespace forms
