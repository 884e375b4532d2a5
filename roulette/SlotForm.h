#pragma once
// The slot screen スロット, where a play takes place. Its handlers are thin:
// the play itself is Play, which reaches the controls through SlotPort.
#include "forms/ControlArray.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/FormTimer.h"
#include "media/PicturesAhead.h"
#include "media/Sound.h"
#include "roulette/Play.h"
#include "roulette/RandomSource.h"

#include <array>
#include <memory>

class SlotForm : public forms::Form, public SlotPort {
    Q_OBJECT
public:
    SlotForm();
    ~SlotForm() override;

    forms::Label* Label1 = nullptr;                    // the title
    forms::Label* Label2 = nullptr;                    // the credit
    forms::Label* Label4 = nullptr;                    // the version
    forms::Shape* Shape1 = nullptr;                    // green panel under the left thumbnails
    forms::Shape* Shape2 = nullptr;                    // green panel under the right thumbnails
    forms::Shape* Shape3 = nullptr;                    // the frame round the large picture
    forms::PictureBox* Image1 = nullptr;               // the large picture
    forms::ControlArray<forms::PictureBox> Image2;     // thumbnails of the roulette folder
    forms::ControlArray<forms::PictureBox> Image3;     // the four corners
    forms::ControlArray<forms::PictureBox> Image4;     // decorations round the large picture
    forms::ControlArray<forms::PictureBox> Image5;     // the top row, from the top-row folder
    forms::CommandButton* Command1 = nullptr;          // すたーと
    forms::CommandButton* Command2 = nullptr;          // すとっぷ
    forms::CommandButton* Command3 = nullptr;          // おしまい
    forms::CommandButton* Command4 = nullptr;          // 設定
    forms::TextBox* Text1 = nullptr;                   // holds the focus, so that key presses reach the screen
    forms::FormTimer* Timer1 = nullptr;                // spin and countdown ticks
    MciPlayer& MMControl1() { return *players_[0]; }  // start and stop cues
    MciPlayer& MMControl2() { return *players_[1]; }  // the background loop
    MciPlayer& MMControl3() { return *players_[2]; }  // drum beats and the fanfare

    Play& play() { return play_; }

    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_KeyPress(qint16& KeyAscii) override;
    void Command1_Click();         // start
    void Command2_Click();         // stop
    void Command3_Click();         // back to the menu
    void Command4_Click();         // to the settings screen
    void Image1_Click();           // start or stop
    void Remote_Press();           // a presenter remote's page key: start or stop
    void Image2_Click(int Index);  // previews that thumbnail in the large picture
    void Image5_Click(int Index);  // chooses that top-row picture for the corners
    void Timer1_Timer();

    // SlotPort
    PictureHolder& bigPicture() override { return *Image1; }
    PictureHolder& corner(int index) override { return Image3(index); }
    PictureHolder& topRow(int index) override { return Image5(index); }
    void showDecorations() override;
    void setTimerInterval(int ms) override { Timer1->setInterval(ms); }
    void setTimerEnabled(bool on) override { Timer1->setEnabled(on); }
    MciPlayer& player(int number) override { return *players_[size_t(number - 1)]; }  // MMControl<number>
    bool isErased(qint16 index) override;
    int aheadDepth() override;
    void comingPictures(const QStringList& paths) override;

private:
    void buildLabelsAndShapes();
    void buildPictures();
    void buildButtons();
    void connectHandlers();
    void previewStarts();

    ClockRandom random_;
    Play play_{*this, random_};
    std::array<std::unique_ptr<MciPlayer>, 3> players_;
    // Decodes of the spin's and countdown's coming pictures; they end with the screen.
    PicturesAhead ahead_;
};
