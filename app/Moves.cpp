#include "app/Moves.h"

#include "app/MenuForm.h"
#include "app/Screens.h"
#include "roulette/SlotForm.h"
#include "settings/SettingsForm.h"

namespace Moves {

void MenuToSlot()
{
    Screens::menu().hide();
    Screens::menu().unload();
    Screens::slot().load();
    Screens::slot().show();
}

void MenuToSettings()
{
    Screens::menu().hide();
    Screens::menu().unload();
    Screens::settings().load();
    Screens::settings().show();
}

void SettingsToSlot()
{
    Screens::settings().hide();
    Screens::slot().load();
    Screens::slot().show();
}

void SlotToSettings()
{
    Screens::slot().hide();
    Screens::slot().unload();
    Screens::settings().load();
    Screens::settings().show();
}

void SlotToMenu()
{
    Screens::slot().hide();
    Screens::slot().unload();
    Screens::menu().load();
    Screens::menu().show();
}

} // namespace Moves
