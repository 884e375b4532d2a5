#pragma once
// The menu screen メニュー: title, credit, version and three buttons.
#include "forms/ControlArray.h"
#include "forms/Controls.h"
#include "forms/Form.h"

class MenuForm : public forms::Form {
    Q_OBJECT
public:
    MenuForm();

    forms::Label* Label1 = nullptr;            // the title ぽこぽこぴくちゃ
    forms::ControlArray<forms::Label> Label2;  // (0) the credit, (1) the version
    forms::CommandButton* Command1 = nullptr;  // すろっと
    forms::CommandButton* Command2 = nullptr;  // 終了
    forms::CommandButton* Command3 = nullptr;  // 設定

    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Command1_Click();  // to the slot screen
    void Command2_Click();  // ends the program at once
    void Command3_Click();  // to the settings screen
};
