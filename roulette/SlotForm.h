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

    forms::Label *Label1 = nullptr, *Label2 = nullptr, *Label4 = nullptr;
    forms::Shape *Shape1 = nullptr, *Shape2 = nullptr, *Shape3 = nullptr;
    forms::PictureBox* Image1 = nullptr;
    forms::ControlArray<forms::PictureBox> Image2, Image3, Image4, Image5;
    forms::CommandButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
    forms::TextBox* Text1 = nullptr;
    forms::FormTimer* Timer1 = nullptr;
    MciPlayer& MMControl1() { return *players_[0]; }
    MciPlayer& MMControl2() { return *players_[1]; }
    MciPlayer& MMControl3() { return *players_[2]; }

    Play& play() { return play_; }

    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_KeyPress(qint16& KeyAscii) override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Image1_Click();
    void Remote_Press();
    void Image2_Click(int Index);
    void Image5_Click(int Index);
    void Timer1_Timer();

    // SlotPort
    PictureHolder& bigPicture() override { return *Image1; }
    PictureHolder& corner(int i) override { return Image3(i); }
    PictureHolder& topRow(int i) override { return Image5(i); }
    void showDecorations() override;
    void setTimerInterval(int ms) override { Timer1->setInterval(ms); }
    void setTimerEnabled(bool on) override { Timer1->setEnabled(on); }
    MciPlayer& player(int number) override { return *players_[size_t(number - 1)]; }
    bool isErased(qint16 index) override;
    int aheadDepth() override;
    void comingPictures(const QStringList& paths) override;

private:
    void buildLabelsAndShapes();
    void buildPictures();
    void buildButtons();
    void previewStarts();

    ClockRandom random_;
    Play play_{*this, random_};
    std::array<std::unique_ptr<MciPlayer>, 3> players_;
    // Decodes of the spin's and countdown's coming pictures; they end with the screen.
    PicturesAhead ahead_;
};
