#pragma once
// Every move between the screens, each step in its order. The menu and the
// slot screen unload themselves from inside their own handlers: unloading
// deletes the window only once the handler has returned.
namespace Moves {

void MenuToSlot();
void MenuToSettings();
void SettingsToSlot();
void SlotToSettings();
void SlotToMenu();

} // namespace Moves
