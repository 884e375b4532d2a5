#include "roulette/SlotForm.h"

#include "app/Module1.h"
#include "app/Moves.h"
#include "app/PictureCounts.h"
#include "app/Screens.h"
#include "assets/Decorations.h"
#include "forms/Fonts.h"
#include "forms/VbColor.h"
#include "media/Pictures.h"
#include "settings/SettingsForm.h"

#include <QShortcut>
#include <iterator>

using namespace Module1;
using forms::Twips;

namespace {

constexpr quint32 PaleYellow = 0x00CCFFFF;
constexpr quint32 LightYellow = 0x00C0FFFF;

// Decorations around the large picture: place and which of the four pictures.
struct Decoration {
    int left, top, picture;
};
constexpr Decoration Decorations[16] = {
    {4320, 1800, 1}, {5880, 1200, 2}, {7920, 1200, 3}, {9600, 1800, 4},
    {10680, 3000, 1}, {11280, 4680, 2}, {11280, 6720, 3}, {5880, 9840, 3},
    {2640, 4680, 3}, {7920, 9840, 2}, {2640, 6720, 2}, {9480, 9240, 1},
    {3240, 8040, 1}, {10680, 8040, 4}, {3240, 3000, 4}, {4320, 9240, 4},
};
constexpr QPoint TopRow[PicturesPerFolder] = {{225, 225}, {960, 240}, {1680, 240}, {2400, 240}, {3240, 240},
                                              {10800, 240}, {11520, 240}, {12240, 240}, {12960, 240}, {13680, 240}};
constexpr QPoint Corners[4] = {{2760, 1440}, {2760, 8640}, {10200, 1440}, {10200, 8640}};
static_assert(PicturesPerFolder == 10, "the thumbnails and the top row are laid out for ten pictures");

} // namespace

SlotForm::SlotForm()
    : forms::Form(QStringLiteral("スロット"), QStringLiteral("ぽこぽこぴくちゃ"), 14550, 10650, PaleYellow)
{
    // Creation order is drawing order: panels under the thumbnails, corners
    // and decorations over the large picture, buttons and the text box on top.
    buildLabelsAndShapes();
    buildPictures();
    buildButtons();
    Timer1 = new forms::FormTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    for (auto& player : players_)
        player = MakePlayer();
    setKeyPreview(true);
    connectHandlers();
}

SlotForm::~SlotForm() = default;

void SlotForm::buildLabelsAndShapes()
{
    Label1 = new forms::Label(this, QStringLiteral("Label1"), {4080, 120, 5415, 615}, QStringLiteral("ぽこ ぽこ ぴくちゃ"));
    Label1->setForeColor(0x00000080);
    Label1->setBackColor(LightYellow);
    Label1->setFont(forms::designFont(QStringLiteral("ＭＳ Ｐゴシック"), 27.75, true));
    Label4 = new forms::Label(this, QStringLiteral("Label4"), {9480, 360, 1095, 255}, QStringLiteral("Ver.3.0"));
    Label4->setForeColor(0x00004080);
    Label4->setBackColor(LightYellow);
    Label4->setFont(forms::designFont(QStringLiteral("ＭＳ Ｐゴシック"), 14.25, true));
    Label2 = new forms::Label(this, QStringLiteral("Label2"), {9480, 720, 1095, 255}, QStringLiteral("ｂｙ　Nemuriya"));
    Label2->setBackColor(LightYellow);
    // The credit is wider than its box in our font; nothing lies to its right.
    Label2->letTextRunOn();

    Shape1 = new forms::Shape(this, QStringLiteral("Shape1"), {360, 1320, 1335, 5745});
    Shape2 = new forms::Shape(this, QStringLiteral("Shape2"), {12720, 1440, 1335, 5745});
    for (forms::Shape* panel : {Shape1, Shape2}) {
        panel->setFill(0x00C0FFC0);
        panel->setBorder(0x00008000, 1);
    }
    Shape3 = new forms::Shape(this, QStringLiteral("Shape3"), {2280, 1080, 9885, 9405});
    Shape3->setBorder(forms::SysHighlight, 5);
}

void SlotForm::buildPictures()
{
    // Two columns of five thumbnails, the right one a little lower.
    for (int i = 0; i < PicturesPerFolder; ++i) {
        const int left = i < 5 ? 600 : 12960;
        const int top = (i < 5 ? 1560 : 1680) + 1080 * (i % 5);
        auto* thumb = new forms::PictureBox(this, QStringLiteral("Image2(%1)").arg(i), {left, top, 915, 915});
        thumb->setBorder(true);
        Image2.add(thumb);
    }
    Image1 = new forms::PictureBox(this, QStringLiteral("Image1"), {3120, 1680, 8145, 8145});
    for (int i = 0; i < int(std::size(Corners)); ++i)
        Image3.add(new forms::PictureBox(this, QStringLiteral("Image3(%1)").arg(i), {Corners[i].x(), Corners[i].y(), 1455, 1455}));
    for (int i = 0; i < int(std::size(Decorations)); ++i) {
        const Decoration& d = Decorations[i];
        auto* decoration = new forms::PictureBox(this, QStringLiteral("Image4(%1)").arg(i), {d.left, d.top, 495, 495});
        PutBuiltInPicture(*decoration, decorationResource(d.picture));
        Image4.add(decoration);
    }
    for (int i = 0; i < PicturesPerFolder; ++i) {
        auto* top = new forms::PictureBox(this, QStringLiteral("Image5(%1)").arg(i), {TopRow[i].x(), TopRow[i].y(), 600, 600});
        // A top-row picture is also shown in the large box and the corners:
        // decode it at the large box's size so it stays sharp there.
        top->setDecodeLogicalSize(Image1->size());
        Image5.add(top);
    }
}

void SlotForm::buildButtons()
{
    Command1 = new forms::CommandButton(this, QStringLiteral("Command1"), {360, 7440, 1335, 1215}, QStringLiteral("すたーと"));
    Command1->setBackColor(0x00FFC0C0);
    Command2 = new forms::CommandButton(this, QStringLiteral("Command2"), {360, 9000, 1335, 1215}, QStringLiteral("すとっぷ"));
    Command2->setBackColor(0x00C0E0FF);
    Command4 = new forms::CommandButton(this, QStringLiteral("Command4"), {12840, 8040, 1095, 855}, QStringLiteral("設定"));
    Command4->setBackColor(LightYellow);
    Command3 = new forms::CommandButton(this, QStringLiteral("Command3"), {12840, 9240, 1095, 855}, QStringLiteral("おしまい"));
    Command3->setBackColor(0x00FFC0FF);
    Text1 = new forms::TextBox(this, QStringLiteral("Text1"), {2040, 1200, 150, 270});
    Text1->setBackColor(PaleYellow);
    Text1->setFrame(false);

    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, Text1);
    setTabOrder(Text1, Command4);
}

void SlotForm::connectHandlers()
{
    connect(Command1, &forms::CommandButton::Click, this, &SlotForm::Command1_Click);
    connect(Command2, &forms::CommandButton::Click, this, &SlotForm::Command2_Click);
    connect(Command3, &forms::CommandButton::Click, this, &SlotForm::Command3_Click);
    connect(Command4, &forms::CommandButton::Click, this, &SlotForm::Command4_Click);
    connect(Image1, &forms::PictureBox::Click, this, &SlotForm::Image1_Click);
    for (int i = 0; i < Image2.count(); ++i)
        connect(&Image2(i), &forms::PictureBox::Click, this, [this, i] { Image2_Click(i); });
    for (int i = 0; i < Image5.count(); ++i)
        connect(&Image5(i), &forms::PictureBox::Click, this, [this, i] { Image5_Click(i); });
    connect(Timer1, &forms::FormTimer::Timer, this, &SlotForm::Timer1_Timer);
    // A presenter's remote sends Page Down / Page Up. They type no character,
    // so they never reach Form_KeyPress and stay out of its table.
    for (const auto key : {Qt::Key_PageDown, Qt::Key_PageUp})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, &SlotForm::Remote_Press);
}

void SlotForm::Form_Load()
{
    play_.reset();
    const qint16 first = RangeFirst;
    const qint16 last = RangeLast;
    // Every picture of the load is decoded at once on all cores; the loops
    // below still put them into their boxes one by one, in order.
    PicturesAhead loading;
    for (int i = first; i <= last; ++i)
        if (Image2.contains(i))
            loading.expect(Image2(i), PicturePath(PictureDir, qint16(i)));
    for (int k = 0; k < Image5.count(); ++k)
        loading.expect(Image5(k), PicturePath(TopRowDir, qint16(k)));
    LoadPicture(*Image1, FallbackPicture());
    for (int i = 0; i < Image2.count(); ++i)
        ClearPicture(Image2(i));
    for (int i = first; i <= last; ++i)
        if (Image2.contains(i))
            PutPicture(Image2(i), PicturePath(PictureDir, qint16(i)));
    for (int k = 0; k < Image5.count(); ++k)
        ClearPicture(Image5(k));
    for (int k = 0; k < Image5.count(); ++k)
        PutPicture(Image5(k), PicturePath(TopRowDir, qint16(k)));
    showDecorations();
    Timer1->setEnabled(false);
}

void SlotForm::Form_Activate()
{
    Text1->setFocus();
}

void SlotForm::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    if (UnloadMode == forms::FromControlMenu)
        Cancel = true;
    // Let through, the screen goes: no decode of it may outlive the unload.
    if (!Cancel)
        ahead_.drop();
}

void SlotForm::Form_KeyPress(qint16& KeyAscii)
{
    play_.keyPress(KeyAscii);
}

void SlotForm::Command1_Click()
{
    play_.startButton();
}

void SlotForm::Command2_Click()
{
    play_.stopButton();
}

void SlotForm::Image1_Click()
{
    play_.bigPictureClick();
}

void SlotForm::Remote_Press()
{
    play_.remoteButton();
}

void SlotForm::Timer1_Timer()
{
    play_.tick();
}

void SlotForm::Command3_Click()
{
    Moves::SlotToMenu();
}

void SlotForm::Command4_Click()
{
    Moves::SlotToSettings();
}

void SlotForm::previewStarts()
{
    for (int i = 0; i < Image3.count(); ++i)
        ClearPicture(Image3(i));
    for (int i = 0; i < Image4.count(); ++i)
        Image4(i).setVisible(false);
}

void SlotForm::Image2_Click(int Index)
{
    previewStarts();
    // A plain load: when the file cannot be read the large picture stays as it was.
    LoadPicture(*Image1, PicturePath(PictureDir, qint16(Index)));
}

void SlotForm::Image5_Click(int Index)
{
    play_.ChosenTopIndex = qint16(Index);
    previewStarts();
    CopyPicture(*Image1, Image5(Index));
}

void SlotForm::showDecorations()
{
    for (int i = 0; i < Image4.count(); ++i)
        Image4(i).setVisible(true);
}

int SlotForm::aheadDepth()
{
    // One decode in flight per core, no more.
    return DecodePool::shared().threads();
}

void SlotForm::comingPictures(const QStringList& paths)
{
    ahead_.plan(*Image1, paths);
}

bool SlotForm::isErased(qint16 index)
{
    SettingsForm& settings = Screens::settings().get();
    return settings.Check1.contains(index) && settings.Check1(index).Value() != 0;
}
