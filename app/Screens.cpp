/*
 * Each screen's FormSlot is a function-local static, made on first call and kept for the life of
 * the process; destroyAll tears them down slot first, then menu, then settings.
 */
#include "app/Screens.h"

#include "app/MenuForm.h"
#include "roulette/SlotForm.h"
#include "settings/SettingsForm.h"

namespace Screens {

forms::FormSlot<MenuForm>& menu()
{
    static forms::FormSlot<MenuForm> slot;
    return slot;
}

forms::FormSlot<SettingsForm>& settings()
{
    static forms::FormSlot<SettingsForm> slot;
    return slot;
}

forms::FormSlot<SlotForm>& slot()
{
    static forms::FormSlot<SlotForm> slot;
    return slot;
}

void destroyAll()
{
    slot().destroyNow();
    menu().destroyNow();
    settings().destroyNow();
}

} // namespace Screens
