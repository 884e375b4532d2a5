#include "app/Module1.h"
#include "app/ProcessEnd.h"
#include "app/Screens.h"
#include "forms/Fonts.h"
#include "forms/Form.h"
#include "media/Pictures.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Before any thread exists: the end signals go to one thread of ours.
    ProcessEnd::CatchSignals();
    QApplication app(argc, argv);
    // Screens are hidden and shown, never closed; only 終了 ends the program.
    app.setQuitOnLastWindowClosed(false);
    forms::installLook();
    // A zoomed screen decodes its pictures again at their new size.
    forms::setPictureRedecoder(LoadPictureFile);
    Module1::Main();
    // The screens' slots exist from here on, so an exit() from inside Qt (the
    // X server gone) ends before any of them is destroyed.
    Screens::slot();
    ProcessEnd::CatchExit();
    // The event loop returns when the session ends.
    ProcessEnd::Now(app.exec());
}
