// The real program driven through a whole session by a script instead of a
// player: start-up through Main (so the executable's folder is the program's
// folder), a play, previews, settings typed and applied, a folder button, an
// erase tick, every move between the screens, and 終了 at the end. Each step
// prints its name, so the test that starts this program sees how far it got.
#include "app/MenuForm.h"
#include "app/Module1.h"
#include "app/Screens.h"
#include "forms/Fonts.h"
#include "roulette/SlotForm.h"
#include "settings/SettingsForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

namespace {

void step(const char* name)
{
    std::printf("step %s\n", name);
    std::fflush(stdout);
}

// Runs the event loop for a while, so the screen's own timer and the sound
// thread get their turns.
void runFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A click that moves to another screen, once the move has settled.
void clickThrough(QAbstractButton* button, const char* reached)
{
    button->click();
    settle();
    step(reached);
}

void play()
{
    SlotForm& slot = Screens::slot().get();
    slot.Command1->click();
    runFor(400); // the spin on the real timer
    slot.Command2->click();
    for (int i = 0; i < Module1::CountdownSteps && slot.play().PlayState != Idle; ++i)
        slot.Timer1_Timer();
    runFor(100);
}

void script()
{
    step("menu");
    clickThrough(Screens::menu()->Command1, "slot");
    play();
    step("played");
    Screens::slot()->Image2_Click(3);
    Screens::slot()->Image5_Click(2);
    step("previews");
    clickThrough(Screens::slot()->Command4, "settings");
    SettingsForm& settings = Screens::settings().get();
    const char* typed[] = {"1", "8", "3", "3"};
    for (int i = 0; i < 4; ++i)
        settings.Text1(i).setText(QString::fromLatin1(typed[i]));
    settings.Command3->click();
    step("applied");
    settings.Command2(1).click();
    settings.Check1(2).click();
    step("folder and erase");
    clickThrough(settings.Command1, "slot again");
    play();
    step("played again");
    clickThrough(Screens::slot()->Command3, "menu again");
    clickThrough(Screens::menu()->Command3, "settings from menu");
    clickThrough(Screens::settings()->Command1, "slot from settings");
    clickThrough(Screens::slot()->Command3, "end");
    Screens::menu()->Command2->click(); // 終了: the process ends here
    step("still running after the end");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    forms::installLook();
    Module1::Main();
    QTimer::singleShot(0, script);
    return app.exec();
}
