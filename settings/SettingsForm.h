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

    // (0) first and (1) last index of the range, (2) countdown ticks, (3) top-row folder number
    forms::ControlArray<forms::TextBox> Text1;
    forms::ControlArray<forms::CheckBox> Check1;         // erase flags, one per picture
    forms::ControlArray<forms::PictureBox> Image1;       // previews of the picture folder
    forms::ControlArray<forms::CommandButton> Command2;  // the folder buttons img1, img2, ...
    forms::ControlArray<forms::Label> Label1;            // captions of the edit boxes and of the previews
    forms::ControlArray<forms::Label> Label2;            // file names under the previews
    forms::ControlArray<forms::Label> Label4;            // red hints beside the edit boxes
    forms::CommandButton* Command1 = nullptr;            // もどる
    forms::CommandButton* Command3 = nullptr;            // 設　定 (apply)
    forms::Label* Label3 = nullptr;                      // フォルダ選択
    forms::Shape* Shape1 = nullptr;                      // the frame round the edit boxes

    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Check1_Click(int Index);    // erase flag ticked or cleared
    void Command2_Click(int Index);  // picture folder img<Index + 1> chosen
    void Command3_Click();           // checks and applies the edit boxes
    void Command1_Click();           // back to the slot screen

    // The size a preview's picture is decoded at while the screen is not
    // zoomed; known before the screen exists.
    static QSize PreviewDecodeSize();

    void LoadPreview(int i);
    void ResetPreviews();
    void ShowPreviewRange();

private:
    void highlightFolderButton(int index);
    void setGuarded(int i, int value);
};
