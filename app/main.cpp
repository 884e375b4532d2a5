#include "app/Module1.h"
#include "forms/Fonts.h"
#include "forms/Form.h"
#include "media/Pictures.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Screens are hidden and shown, never closed; only 終了 ends the program.
    app.setQuitOnLastWindowClosed(false);
    forms::installLook();
    // A zoomed screen decodes its pictures again at their new size.
    forms::setPictureRedecoder(LoadPictureFile);
    Module1::Main();
    return app.exec();
}
