#pragma once
// The menu screen メニュー: title, credit, version and three buttons.
#include "forms/ControlArray.h"
#include "forms/Controls.h"
#include "forms/Form.h"

class MenuForm : public forms::Form {
    Q_OBJECT
public:
    MenuForm();

    forms::Label* Label1 = nullptr;
    forms::ControlArray<forms::Label> Label2;
    forms::CommandButton* Command1 = nullptr;
    forms::CommandButton* Command2 = nullptr;
    forms::CommandButton* Command3 = nullptr;

    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
};
