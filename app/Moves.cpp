#include "app/Moves.h"

#include "app/MenuForm.h"
#include "app/Screens.h"
#include "roulette/SlotForm.h"
#include "settings/SettingsForm.h"

namespace Moves {

namespace {

// Hidden, then unloaded: its next entry runs Form_Load again.
template <class Screen>
void leave(forms::FormSlot<Screen>& screen)
{
    screen.hide();
    screen.unload();
}

// Loaded (Form_Load runs unless it is loaded already), then shown.
template <class Screen>
void enter(forms::FormSlot<Screen>& screen)
{
    screen.load();
    screen.show();
}

} // namespace

void MenuToSlot()
{
    leave(Screens::menu());
    enter(Screens::slot());
}

void MenuToSettings()
{
    leave(Screens::menu());
    enter(Screens::settings());
}

void SettingsToSlot()
{
    // The settings screen holds the erase flags and the edit boxes: only hidden.
    Screens::settings().hide();
    enter(Screens::slot());
}

void SlotToSettings()
{
    leave(Screens::slot());
    enter(Screens::settings());
}

void SlotToMenu()
{
    leave(Screens::slot());
    enter(Screens::menu());
}

} // namespace Moves
