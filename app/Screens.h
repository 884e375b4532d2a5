#pragma once
// The three screens, each once per process, reached by name from every handler.
#include "forms/FormSlot.h"

class MenuForm;
class SettingsForm;
class SlotForm;

namespace Screens {

forms::FormSlot<MenuForm>& menu();         // メニュー
forms::FormSlot<SettingsForm>& settings(); // 設定
forms::FormSlot<SlotForm>& slot();         // スロット

// Destroys every loaded screen without asking it (the end of a test run).
void destroyAll();

} // namespace Screens
