#pragma once
// The settings screen 設定: picture folder, previews with erase flags, and
// the edit boxes that apply checks. Loaded once at start-up, only hidden after.
#include "forms/ControlArray.h"
#include "forms/Controls.h"
#include "forms/Form.h"

class SettingsForm : public forms::Form {
    Q_OBJECT
public:
    SettingsForm();

    forms::ControlArray<forms::TextBox> Text1;
    forms::ControlArray<forms::CheckBox> Check1;
    forms::ControlArray<forms::PictureBox> Image1;
    forms::ControlArray<forms::CommandButton> Command2;
    forms::ControlArray<forms::Label> Label1, Label2, Label4;
    forms::CommandButton* Command1 = nullptr;
    forms::CommandButton* Command3 = nullptr;
    forms::Label* Label3 = nullptr;
    forms::Shape* Shape1 = nullptr;

    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Check1_Click(int Index);
    void Command2_Click(int Index);
    void Command3_Click();
    void Command1_Click();

    void LoadPreview(int i);
    void ResetPreviews();
    void ShowPreviewRange();

private:
    void highlightFolderButton(int index);
    void setGuarded(int i, int value);
};
