/*
 * Builds the menu screen's controls and sends its three buttons to Moves transitions or to ending
 * the process. Each time the menu loads, it also refills the settings screen's previews for the
 * current RangeFirst..RangeLast range. Every preview is cleared first. The pictures in range are
 * then queued to decode together, and each one is loaded in ascending order with its check box
 * reset under CheckGuard.
 */
#include "app/MenuForm.h"

#include "app/Module1.h"
#include "app/Moves.h"
#include "app/Screens.h"
#include "forms/Fonts.h"
#include "forms/Process.h"
#include "forms/VbColor.h"
#include "media/Pictures.h"
#include "media/PicturesAhead.h"
#include "settings/SettingsForm.h"

using namespace Module1;

MenuForm::MenuForm()
    : forms::Form(QStringLiteral("メニュー"), QStringLiteral("めにゅー"), 4740, 3195, forms::SysButtonFace)
{
    Label1 = new forms::Label(this, QStringLiteral("Label1"), {240, 360, 3855, 375}, QStringLiteral("ぽこぽこぴくちゃ"));
    Label1->setFont(forms::designFont(QStringLiteral("ＭＳ ゴシック"), 18));
    Label2.add(new forms::Label(this, QStringLiteral("Label2(0)"), {3240, 960, 1215, 255}, QStringLiteral("By Nemuriya")));
    Command1 = new forms::CommandButton(this, QStringLiteral("Command1"), {480, 1320, 1215, 1215}, QStringLiteral("すろっと"));
    Command1->setBackColor(0x00C0FFFF);
    Command2 = new forms::CommandButton(this, QStringLiteral("Command2"), {3240, 1920, 975, 615}, QStringLiteral("終了"));
    Command2->setBackColor(0x00FFC0FF);
    Command3 = new forms::CommandButton(this, QStringLiteral("Command3"), {2040, 1920, 975, 615}, QStringLiteral("設定"));
    Command3->setBackColor(0x00FFC0C0);
    Label2.add(new forms::Label(this, QStringLiteral("Label2(1)"), {3960, 600, 495, 255}, QStringLiteral("Ver.3.0")));
    // The version is wider than its box in our font; nothing lies to its right.
    Label2(1).letTextRunOn();

    // Tab runs Command1, Command2, Command3, which is not their left-to-right order on screen
    // (Command3 sits between the other two).
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    connect(Command1, &forms::CommandButton::Click, this, &MenuForm::Command1_Click);
    connect(Command2, &forms::CommandButton::Click, this, &MenuForm::Command2_Click);
    connect(Command3, &forms::CommandButton::Click, this, &MenuForm::Command3_Click);
}

void MenuForm::Form_Load()
{
    SettingsForm& settings = Screens::settings().get();
    for (int i = 0; i < settings.Image1.count(); ++i)
        ClearPicture(settings.Image1(i));
    // The range is read once. Indices with no Image1 box are skipped in both loops, so RangeFirst
    // 0 and RangeLast 9 with ten boxes queue all ten. If RangeFirst exceeds RangeLast, nothing
    // loads and every preview stays cleared.
    const qint16 first = RangeFirst;
    const qint16 last = RangeLast;
    // The previews are decoded on all cores at once and put in order below.
    PicturesAhead loading;
    for (int i = first; i <= last; ++i)
        if (settings.Image1.contains(i))
            loading.expect(settings.Image1(i), PicturePath(PictureDir, qint16(i)));
    for (int i = first; i <= last; ++i) {
        if (!settings.Image1.contains(i))
            continue;
        settings.LoadPreview(i);
        // Raising CheckGuard around the reset stops the settings screen's check-box handler from
        // acting on this change made from code.
        CheckGuard = 1;
        settings.Check1(i).setValue(0);
        CheckGuard = 0;
    }
    Command1->setFocus();
}

// Only a close from the control menu is refused; other unload modes go through.
void MenuForm::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    if (UnloadMode == forms::FromControlMenu)
        Cancel = true;
}

void MenuForm::Command1_Click()
{
    Moves::MenuToSlot();
}

void MenuForm::Command2_Click()
{
    forms::EndProcess();
}

void MenuForm::Command3_Click()
{
    Moves::MenuToSettings();
}
