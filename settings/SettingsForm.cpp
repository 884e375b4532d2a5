/*
 * The settings screen. The constructor lays out the edit boxes and their red hints, one button per
 * picture folder, and ten previews, each with a file-name label and an erase check box. It also
 * sets the tab order and routes each click to a handler. The previews show only the typed index
 * range of PictureDir. A folder button changes PictureDir and redraws the previews; the apply
 * button checks the boxes through CheckSettings, stores the results in the shared settings and
 * redraws. CheckGuard lets code set a check box without Check1_Click reacting to it.
 */
#include "settings/SettingsForm.h"

#include "app/Module1.h"
#include "app/Moves.h"
#include "app/PictureCounts.h"
#include "forms/Fonts.h"
#include "forms/MsgBox.h"
#include "forms/Twips.h"
#include "forms/VbColor.h"
#include "media/Pictures.h"
#include "media/PicturesAhead.h"
#include "settings/ApplyRules.h"
#include "settings/TextValue.h"

#include <QApplication>
#include <algorithm>

using namespace Module1;
using forms::Twips;

namespace {

constexpr quint32 HintColor = 0x008080FF;
constexpr quint32 HighlightedFolder = 0x008080FF;
constexpr int PreviewSide = 735;   // twips, square

} // namespace

QSize SettingsForm::PreviewDecodeSize()
{
    // The preview side in pixels, times the device pixel ratio: on a ratio-2 display each side is
    // twice forms::px(735).
    return (QSizeF(forms::px(PreviewSide), forms::px(PreviewSide)) * qApp->devicePixelRatio()).toSize();
}

SettingsForm::SettingsForm()
    : forms::Form(QStringLiteral("設定"), QStringLiteral("設定"), 8550, 7620, forms::SysButtonFace)
{
    Shape1 = new forms::Shape(this, QStringLiteral("Shape1"), {240, 240, 7935, 3375});
    Shape1->setBorder(0x00000000, 1);

    const struct { int index, left, top, width; const char16_t* caption; } labels1[] = {
        {0, 480, 720, 1935, u"スロット画像表示範囲"}, {1, 3240, 720, 375, u"から"},
        {2, 480, 2160, 2775, u"スロット画面の上段に表示する画像"}, {3, 480, 1440, 1575, u"カウントダウン回数"},
        {4, 3600, 2160, 375, u"ｉｍｇ"}, {5, 3480, 4440, 1215, u"スロット画像"},
    };
    // Each label is put at its own index field, so Label1(n) is the label with index n whatever
    // order the table lists them in.
    std::vector<forms::Label*> byIndex(6);
    for (const auto& l : labels1)
        byIndex[size_t(l.index)] = new forms::Label(this, QStringLiteral("Label1(%1)").arg(l.index),
                                                    {l.left, l.top, l.width, 255}, QString::fromUtf16(l.caption));
    for (forms::Label* label : byIndex)
        Label1.add(label);

    const struct { int left, top, width; const char16_t* caption; } hints[] = {
        {4200, 3120, 3135, u"変更したら設定ボタンを押してください。"},
        {4320, 720, 3015, u"０から９記入（初期値 ０ ９ ）"},
        {3240, 1440, 2175, u"２から５記入（初期値 ５）"},
        {4680, 2160, 2895, u"フォルダ　１から３　記入（初期値 ２）"},
    };
    for (int i = 0; i < 4; ++i) {
        auto* hint = new forms::Label(this, QStringLiteral("Label4(%1)").arg(i),
                                      {hints[i].left, hints[i].top, hints[i].width, 255}, QString::fromUtf16(hints[i].caption));
        hint->setForeColor(HintColor);
        Label4.add(hint);
    }

    // In Text1 order: (0) first index, (1) last index, (2) countdown ticks, (3) top-row folder.
    const Twips boxes[] = {{2640, 480, 495, 495}, {3720, 480, 495, 495}, {2640, 1200, 495, 495}, {3960, 1920, 495, 495}};
    const QFont boxFont = forms::designFont(QStringLiteral("ＭＳ Ｐゴシック"), 18);
    for (int i = 0; i < 4; ++i) {
        auto* box = new forms::TextBox(this, QStringLiteral("Text1(%1)").arg(i), boxes[i]);
        box->setFont(boxFont);
        Text1.add(box);
    }

    Command3 = new forms::CommandButton(this, QStringLiteral("Command3"), {2400, 3000, 1575, 375}, QStringLiteral("設　定"));
    Label3 = new forms::Label(this, QStringLiteral("Label3"), {240, 4680, 1095, 255}, QStringLiteral("フォルダ選択"));
    for (int i = 0; i < PictureFolders; ++i)
        Command2.add(new forms::CommandButton(this, QStringLiteral("Command2(%1)").arg(i), {360, 5160 + 600 * i, 855, 375},
                                              QStringLiteral("img%1").arg(i + 1)));

    // Two rows of five cells: preview, file name, erase flag.
    static_assert(PicturesPerFolder == 10, "the previews are laid out for ten pictures");
    // Ten cells in two rows of five. For example, i = 7 gives k = 2 and top 6000, so its left is
    // 1920 + 960·2 = 3840.
    for (int i = 0; i < PicturesPerFolder; ++i) {
        const int k = i < 5 ? i : i - 5;
        const int top = i < 5 ? 4800 : 6000;
        Image1.add(new forms::PictureBox(this, QStringLiteral("Image1(%1)").arg(i),
                                         {1920 + 960 * k, top, PreviewSide, PreviewSide}));
        auto* name = new forms::Label(this, QStringLiteral("Label2(%1)").arg(i), {1920 + 960 * k, top + 840, 495, 255},
                                      QStringLiteral("n%1.jpg").arg(i));
        // The file name is a little wider than the room before its check box
        // in our font: its letters close up instead.
        name->fitTextWithin(forms::px(480));
        Label2.add(name);
        Check1.add(new forms::CheckBox(this, QStringLiteral("Check1(%1)").arg(i), {2400 + 960 * k, top + 840, 255, 255},
                                       QStringLiteral("Check1")));
    }
    Command1 = new forms::CommandButton(this, QStringLiteral("Command1"), {6840, 6120, 1215, 735}, QStringLiteral("もどる"));

    // Tab runs first, last, top-row folder, back, the folder buttons, apply, countdown, then the
    // check boxes; each widget is chained to the one before it.
    QList<QWidget*> order = {&Text1(0), &Text1(1), &Text1(3), Command1};
    for (int i = 0; i < Command2.count(); ++i)
        order.append(&Command2(i));
    order << Command3 << &Text1(2);
    for (int i = 0; i < Check1.count(); ++i)
        order.append(&Check1(i));
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (int i = 0; i < Check1.count(); ++i)
        connect(&Check1(i), &forms::CheckBox::Click, this, [this, i] { Check1_Click(i); });
    for (int i = 0; i < Command2.count(); ++i)
        connect(&Command2(i), &forms::CommandButton::Click, this, [this, i] { Command2_Click(i); });
    connect(Command3, &forms::CommandButton::Click, this, &SettingsForm::Command3_Click);
    connect(Command1, &forms::CommandButton::Click, this, &SettingsForm::Command1_Click);
}

void SettingsForm::Form_Load()
{
    // The folder buttons count from 0 and the folders from 1, so folder 2 lights Command2(1).
    highlightFolderButton(PictureFolderNo - 1);
    ShowPreviewRange();
}

void SettingsForm::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    // Closing from the window's control menu is refused, so the screen stays loaded.
    if (UnloadMode == forms::FromControlMenu)
        Cancel = true;
}

void SettingsForm::highlightFolderButton(int index)
{
    for (int i = 0; i < Command2.count(); ++i)
        Command2(i).setBackColor(forms::SysButtonFace);
    // An index with no button leaves every button in the plain colour.
    if (Command2.contains(index))
        Command2(index).setBackColor(HighlightedFolder);
}

void SettingsForm::setGuarded(int i, int value)
{
    // The click that setValue raises reaches Check1_Click while the guard is 1, and Check1_Click
    // returns at once.
    CheckGuard = 1;
    Check1(i).setValue(value);
    CheckGuard = 0;
}

void SettingsForm::LoadPreview(int i)
{
    PutPicture(Image1(i), PicturePath(PictureDir, qint16(i)));
}

void SettingsForm::ResetPreviews()
{
    for (int i = 0; i < Image1.count(); ++i) {
        ClearPicture(Image1(i));
        Check1(i).setVisible(false);
        // Every flag is cleared through the guard, so no preview is reloaded while the previews
        // are being emptied.
        setGuarded(i, 0);
    }
}

void SettingsForm::ShowPreviewRange()
{
    // The typed range is not checked here: indices without a preview are skipped.
    const int first = std::max<int>(BoundValue(Text1(0).text()), 0);
    const int last = std::min<int>(BoundValue(Text1(1).text()), Image1.count() - 1);
    // Decoded on all cores at once, put into the previews in order.
    PicturesAhead loading;
    for (int i = first; i <= last; ++i)
        loading.expect(Image1(i), PicturePath(PictureDir, qint16(i)));
    for (int i = first; i <= last; ++i) {
        LoadPreview(i);
        Check1(i).setVisible(true);
    }
}

void SettingsForm::Check1_Click(int Index)
{
    if (CheckGuard != 0)
        return;
    // A ticked flag empties its preview; a cleared flag puts the picture back.
    if (Check1(Index).Value() != 0)
        ClearPicture(Image1(Index));
    else
        LoadPreview(Index);
    // The stored range, not the typed one, decides. The handler returns as soon as one picture in
    // it is still unticked.
    for (int i = RangeFirst; i <= RangeLast; ++i)
        if (Check1.contains(i) && Check1(i).Value() == 0)
            return;
    // Reached only when every picture of the range is ticked. For example, with range 0..1 and 0
    // already ticked, ticking 1 warns and unticks 1 again.
    forms::WarningBox(this, QStringLiteral("すべての画像を消すことはできません"), QStringLiteral("警告"));
    // Unguarded on purpose: the nested click reloads the preview.
    Check1(Index).setValue(0);
    LoadPreview(Index);
}

void SettingsForm::Command2_Click(int Index)
{
    highlightFolderButton(Index);
    // Button Index opens folder Index + 1, e.g. Command2(0) opens img1.
    PictureDir = FolderPath(qint16(Index + 1));
    ResetPreviews();
    ShowPreviewRange();
}

void SettingsForm::Command3_Click()
{
    // The boxes go in TypedSettings order: first, last, countdown, top row.
    const AppliedSettings applied = CheckSettings({Text1(0).text(), Text1(1).text(), Text1(2).text(), Text1(3).text()});
    if (!applied.rangeAccepted) {
        Text1(0).setText(SettingDefaults::First);
        Text1(1).setText(SettingDefaults::Last);
    }
    // The stored values are taken even when a box is refused; they are then the defaults, so a
    // refused range resets the range to 0..PicturesPerFolder - 1.
    RangeFirst = applied.rangeFirst;
    RangeLast = applied.rangeLast;
    if (!applied.countdownAccepted)
        Text1(2).setText(SettingDefaults::Countdown);
    CountdownSteps = applied.countdownSteps;
    if (!applied.topRowAccepted)
        Text1(3).setText(SettingDefaults::TopRow);
    TopRowFolderNo = applied.topRowFolderNo;
    TopRowDir = AppDir + NativePath(QStringLiteral("img") + applied.topRowName + QLatin1Char('\\'));
    ResetPreviews();
    ShowPreviewRange();
}

void SettingsForm::Command1_Click()
{
    // Edits that were never applied are dropped: each box is rewritten from the stored setting
    // before the screen returns to the slot screen.
    Text1(0).setText(IndexText(RangeFirst));
    Text1(1).setText(IndexText(RangeLast));
    Text1(2).setText(IndexText(CountdownSteps));
    Text1(3).setText(IndexText(TopRowFolderNo));
    Moves::SettingsToSlot();
}
