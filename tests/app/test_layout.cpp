// Every control of the three screens where the design puts it, in twips
// converted at 15 twips a pixel; window sizes, captions and colours.
#include "GameSession.h"
#include "app/PictureCounts.h"
#include "forms/Twips.h"
#include "forms/VbColor.h"

#include <QPainter>
#include <QTest>

namespace {

QWidget* screenNamed(const QString& name)
{
    if (name == QStringLiteral("スロット"))
        return &GameSession::slot();
    if (name == QStringLiteral("設定"))
        return &GameSession::settings();
    return &GameSession::menu();
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every data row and cleanup after it, so each row gets a fresh
    // GameSession. Focus, captions or colours changed by one row cannot carry over into the next.
    void init() { game_ = std::make_unique<GameSession>(); }
    void cleanup() { game_.reset(); }
    // Each name_data function fills a table, and QtTest then runs the matching test once per row.
    // The row name appears in any failure message.
    void controlGeometry_data();
    void controlGeometry();
    void windows_data();
    void windows();
    void colours_data();
    void colours();
    void tabOrder_data();
    void tabOrder();
    void drawingOrder();
    void captionsShowWhole_data();
    void captionsShowWhole();
    void captionsRenderInJapaneseFonts_data();
    void captionsRenderInJapaneseFonts();

private:
    // Owns the session for the length of one row. The tests reach the screens through
    // GameSession's static accessors rather than through this pointer.
    std::unique_ptr<GameSession> game_;
};

// Each row gives a screen, a control's objectName (array members written as "Name(index)"), and
// the design rectangle in twips as x, y, width, height. For example, スロット Label1 is 4080,120
// 5415x615 twips, which at 15 twips a pixel is 272,8 361x41 pixels.
void TestLayout::controlGeometry_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("twips");
    // Row names join the screen and the control because the same control names, such as Label1 and
    // Command1, appear on more than one screen.
    QTest::newRow("スロット Label1") << QStringLiteral("スロット") << QStringLiteral("Label1") << QRect(4080, 120, 5415, 615);
    QTest::newRow("スロット Label4") << QStringLiteral("スロット") << QStringLiteral("Label4") << QRect(9480, 360, 1095, 255);
    QTest::newRow("スロット Label2") << QStringLiteral("スロット") << QStringLiteral("Label2") << QRect(9480, 720, 1095, 255);
    QTest::newRow("スロット Shape1") << QStringLiteral("スロット") << QStringLiteral("Shape1") << QRect(360, 1320, 1335, 5745);
    QTest::newRow("スロット Shape2") << QStringLiteral("スロット") << QStringLiteral("Shape2") << QRect(12720, 1440, 1335, 5745);
    QTest::newRow("スロット Shape3") << QStringLiteral("スロット") << QStringLiteral("Shape3") << QRect(2280, 1080, 9885, 9405);
    QTest::newRow("スロット Image1") << QStringLiteral("スロット") << QStringLiteral("Image1") << QRect(3120, 1680, 8145, 8145);
    QTest::newRow("スロット Image5(0)") << QStringLiteral("スロット") << QStringLiteral("Image5(0)") << QRect(225, 225, 600, 600);
    QTest::newRow("スロット Image5(1)") << QStringLiteral("スロット") << QStringLiteral("Image5(1)") << QRect(960, 240, 600, 600);
    QTest::newRow("スロット Image5(2)") << QStringLiteral("スロット") << QStringLiteral("Image5(2)") << QRect(1680, 240, 600, 600);
    QTest::newRow("スロット Image5(3)") << QStringLiteral("スロット") << QStringLiteral("Image5(3)") << QRect(2400, 240, 600, 600);
    QTest::newRow("スロット Image5(4)") << QStringLiteral("スロット") << QStringLiteral("Image5(4)") << QRect(3240, 240, 600, 600);
    QTest::newRow("スロット Image5(5)") << QStringLiteral("スロット") << QStringLiteral("Image5(5)") << QRect(10800, 240, 600, 600);
    QTest::newRow("スロット Image5(6)") << QStringLiteral("スロット") << QStringLiteral("Image5(6)") << QRect(11520, 240, 600, 600);
    QTest::newRow("スロット Image5(7)") << QStringLiteral("スロット") << QStringLiteral("Image5(7)") << QRect(12240, 240, 600, 600);
    QTest::newRow("スロット Image5(8)") << QStringLiteral("スロット") << QStringLiteral("Image5(8)") << QRect(12960, 240, 600, 600);
    QTest::newRow("スロット Image5(9)") << QStringLiteral("スロット") << QStringLiteral("Image5(9)") << QRect(13680, 240, 600, 600);
    QTest::newRow("スロット Image2(0)") << QStringLiteral("スロット") << QStringLiteral("Image2(0)") << QRect(600, 1560, 915, 915);
    QTest::newRow("スロット Image2(1)") << QStringLiteral("スロット") << QStringLiteral("Image2(1)") << QRect(600, 2640, 915, 915);
    QTest::newRow("スロット Image2(2)") << QStringLiteral("スロット") << QStringLiteral("Image2(2)") << QRect(600, 3720, 915, 915);
    QTest::newRow("スロット Image2(3)") << QStringLiteral("スロット") << QStringLiteral("Image2(3)") << QRect(600, 4800, 915, 915);
    QTest::newRow("スロット Image2(4)") << QStringLiteral("スロット") << QStringLiteral("Image2(4)") << QRect(600, 5880, 915, 915);
    QTest::newRow("スロット Image2(5)") << QStringLiteral("スロット") << QStringLiteral("Image2(5)") << QRect(12960, 1680, 915, 915);
    QTest::newRow("スロット Image2(6)") << QStringLiteral("スロット") << QStringLiteral("Image2(6)") << QRect(12960, 2760, 915, 915);
    QTest::newRow("スロット Image2(7)") << QStringLiteral("スロット") << QStringLiteral("Image2(7)") << QRect(12960, 3840, 915, 915);
    QTest::newRow("スロット Image2(8)") << QStringLiteral("スロット") << QStringLiteral("Image2(8)") << QRect(12960, 4920, 915, 915);
    QTest::newRow("スロット Image2(9)") << QStringLiteral("スロット") << QStringLiteral("Image2(9)") << QRect(12960, 6000, 915, 915);
    QTest::newRow("スロット Image3(0)") << QStringLiteral("スロット") << QStringLiteral("Image3(0)") << QRect(2760, 1440, 1455, 1455);
    QTest::newRow("スロット Image3(1)") << QStringLiteral("スロット") << QStringLiteral("Image3(1)") << QRect(2760, 8640, 1455, 1455);
    QTest::newRow("スロット Image3(2)") << QStringLiteral("スロット") << QStringLiteral("Image3(2)") << QRect(10200, 1440, 1455, 1455);
    QTest::newRow("スロット Image3(3)") << QStringLiteral("スロット") << QStringLiteral("Image3(3)") << QRect(10200, 8640, 1455, 1455);
    QTest::newRow("スロット Image4(0)") << QStringLiteral("スロット") << QStringLiteral("Image4(0)") << QRect(4320, 1800, 495, 495);
    QTest::newRow("スロット Image4(1)") << QStringLiteral("スロット") << QStringLiteral("Image4(1)") << QRect(5880, 1200, 495, 495);
    QTest::newRow("スロット Image4(2)") << QStringLiteral("スロット") << QStringLiteral("Image4(2)") << QRect(7920, 1200, 495, 495);
    QTest::newRow("スロット Image4(3)") << QStringLiteral("スロット") << QStringLiteral("Image4(3)") << QRect(9600, 1800, 495, 495);
    QTest::newRow("スロット Image4(4)") << QStringLiteral("スロット") << QStringLiteral("Image4(4)") << QRect(10680, 3000, 495, 495);
    QTest::newRow("スロット Image4(5)") << QStringLiteral("スロット") << QStringLiteral("Image4(5)") << QRect(11280, 4680, 495, 495);
    QTest::newRow("スロット Image4(6)") << QStringLiteral("スロット") << QStringLiteral("Image4(6)") << QRect(11280, 6720, 495, 495);
    QTest::newRow("スロット Image4(7)") << QStringLiteral("スロット") << QStringLiteral("Image4(7)") << QRect(5880, 9840, 495, 495);
    QTest::newRow("スロット Image4(8)") << QStringLiteral("スロット") << QStringLiteral("Image4(8)") << QRect(2640, 4680, 495, 495);
    QTest::newRow("スロット Image4(9)") << QStringLiteral("スロット") << QStringLiteral("Image4(9)") << QRect(7920, 9840, 495, 495);
    QTest::newRow("スロット Image4(10)") << QStringLiteral("スロット") << QStringLiteral("Image4(10)") << QRect(2640, 6720, 495, 495);
    QTest::newRow("スロット Image4(11)") << QStringLiteral("スロット") << QStringLiteral("Image4(11)") << QRect(9480, 9240, 495, 495);
    QTest::newRow("スロット Image4(12)") << QStringLiteral("スロット") << QStringLiteral("Image4(12)") << QRect(3240, 8040, 495, 495);
    QTest::newRow("スロット Image4(13)") << QStringLiteral("スロット") << QStringLiteral("Image4(13)") << QRect(10680, 8040, 495, 495);
    QTest::newRow("スロット Image4(14)") << QStringLiteral("スロット") << QStringLiteral("Image4(14)") << QRect(3240, 3000, 495, 495);
    QTest::newRow("スロット Image4(15)") << QStringLiteral("スロット") << QStringLiteral("Image4(15)") << QRect(4320, 9240, 495, 495);
    QTest::newRow("スロット Command1") << QStringLiteral("スロット") << QStringLiteral("Command1") << QRect(360, 7440, 1335, 1215);
    QTest::newRow("スロット Command2") << QStringLiteral("スロット") << QStringLiteral("Command2") << QRect(360, 9000, 1335, 1215);
    QTest::newRow("スロット Command4") << QStringLiteral("スロット") << QStringLiteral("Command4") << QRect(12840, 8040, 1095, 855);
    QTest::newRow("スロット Command3") << QStringLiteral("スロット") << QStringLiteral("Command3") << QRect(12840, 9240, 1095, 855);
    // At 15 twips a pixel this is a 10x18 pixel box.
    QTest::newRow("スロット Text1") << QStringLiteral("スロット") << QStringLiteral("Text1") << QRect(2040, 1200, 150, 270);
    QTest::newRow("設定 Shape1") << QStringLiteral("設定") << QStringLiteral("Shape1") << QRect(240, 240, 7935, 3375);
    QTest::newRow("設定 Label1(0)") << QStringLiteral("設定") << QStringLiteral("Label1(0)") << QRect(480, 720, 1935, 255);
    QTest::newRow("設定 Text1(0)") << QStringLiteral("設定") << QStringLiteral("Text1(0)") << QRect(2640, 480, 495, 495);
    QTest::newRow("設定 Label1(1)") << QStringLiteral("設定") << QStringLiteral("Label1(1)") << QRect(3240, 720, 375, 255);
    QTest::newRow("設定 Text1(1)") << QStringLiteral("設定") << QStringLiteral("Text1(1)") << QRect(3720, 480, 495, 495);
    QTest::newRow("設定 Label4(1)") << QStringLiteral("設定") << QStringLiteral("Label4(1)") << QRect(4320, 720, 3015, 255);
    QTest::newRow("設定 Label1(3)") << QStringLiteral("設定") << QStringLiteral("Label1(3)") << QRect(480, 1440, 1575, 255);
    QTest::newRow("設定 Text1(2)") << QStringLiteral("設定") << QStringLiteral("Text1(2)") << QRect(2640, 1200, 495, 495);
    QTest::newRow("設定 Label4(2)") << QStringLiteral("設定") << QStringLiteral("Label4(2)") << QRect(3240, 1440, 2175, 255);
    QTest::newRow("設定 Label1(2)") << QStringLiteral("設定") << QStringLiteral("Label1(2)") << QRect(480, 2160, 2775, 255);
    QTest::newRow("設定 Label1(4)") << QStringLiteral("設定") << QStringLiteral("Label1(4)") << QRect(3600, 2160, 375, 255);
    QTest::newRow("設定 Text1(3)") << QStringLiteral("設定") << QStringLiteral("Text1(3)") << QRect(3960, 1920, 495, 495);
    QTest::newRow("設定 Label4(3)") << QStringLiteral("設定") << QStringLiteral("Label4(3)") << QRect(4680, 2160, 2895, 255);
    QTest::newRow("設定 Command3") << QStringLiteral("設定") << QStringLiteral("Command3") << QRect(2400, 3000, 1575, 375);
    QTest::newRow("設定 Label4(0)") << QStringLiteral("設定") << QStringLiteral("Label4(0)") << QRect(4200, 3120, 3135, 255);
    QTest::newRow("設定 Label3") << QStringLiteral("設定") << QStringLiteral("Label3") << QRect(240, 4680, 1095, 255);
    QTest::newRow("設定 Command2(0)") << QStringLiteral("設定") << QStringLiteral("Command2(0)") << QRect(360, 5160, 855, 375);
    QTest::newRow("設定 Command2(1)") << QStringLiteral("設定") << QStringLiteral("Command2(1)") << QRect(360, 5760, 855, 375);
    QTest::newRow("設定 Command2(2)") << QStringLiteral("設定") << QStringLiteral("Command2(2)") << QRect(360, 6360, 855, 375);
    QTest::newRow("設定 Label1(5)") << QStringLiteral("設定") << QStringLiteral("Label1(5)") << QRect(3480, 4440, 1215, 255);
    QTest::newRow("設定 Image1(0)") << QStringLiteral("設定") << QStringLiteral("Image1(0)") << QRect(1920, 4800, 735, 735);
    QTest::newRow("設定 Label2(0)") << QStringLiteral("設定") << QStringLiteral("Label2(0)") << QRect(1920, 5640, 495, 255);
    QTest::newRow("設定 Check1(0)") << QStringLiteral("設定") << QStringLiteral("Check1(0)") << QRect(2400, 5640, 255, 255);
    QTest::newRow("設定 Image1(1)") << QStringLiteral("設定") << QStringLiteral("Image1(1)") << QRect(2880, 4800, 735, 735);
    QTest::newRow("設定 Label2(1)") << QStringLiteral("設定") << QStringLiteral("Label2(1)") << QRect(2880, 5640, 495, 255);
    QTest::newRow("設定 Check1(1)") << QStringLiteral("設定") << QStringLiteral("Check1(1)") << QRect(3360, 5640, 255, 255);
    QTest::newRow("設定 Image1(2)") << QStringLiteral("設定") << QStringLiteral("Image1(2)") << QRect(3840, 4800, 735, 735);
    QTest::newRow("設定 Label2(2)") << QStringLiteral("設定") << QStringLiteral("Label2(2)") << QRect(3840, 5640, 495, 255);
    QTest::newRow("設定 Check1(2)") << QStringLiteral("設定") << QStringLiteral("Check1(2)") << QRect(4320, 5640, 255, 255);
    QTest::newRow("設定 Image1(3)") << QStringLiteral("設定") << QStringLiteral("Image1(3)") << QRect(4800, 4800, 735, 735);
    QTest::newRow("設定 Label2(3)") << QStringLiteral("設定") << QStringLiteral("Label2(3)") << QRect(4800, 5640, 495, 255);
    QTest::newRow("設定 Check1(3)") << QStringLiteral("設定") << QStringLiteral("Check1(3)") << QRect(5280, 5640, 255, 255);
    QTest::newRow("設定 Image1(4)") << QStringLiteral("設定") << QStringLiteral("Image1(4)") << QRect(5760, 4800, 735, 735);
    QTest::newRow("設定 Label2(4)") << QStringLiteral("設定") << QStringLiteral("Label2(4)") << QRect(5760, 5640, 495, 255);
    QTest::newRow("設定 Check1(4)") << QStringLiteral("設定") << QStringLiteral("Check1(4)") << QRect(6240, 5640, 255, 255);
    QTest::newRow("設定 Image1(5)") << QStringLiteral("設定") << QStringLiteral("Image1(5)") << QRect(1920, 6000, 735, 735);
    QTest::newRow("設定 Label2(5)") << QStringLiteral("設定") << QStringLiteral("Label2(5)") << QRect(1920, 6840, 495, 255);
    QTest::newRow("設定 Check1(5)") << QStringLiteral("設定") << QStringLiteral("Check1(5)") << QRect(2400, 6840, 255, 255);
    QTest::newRow("設定 Image1(6)") << QStringLiteral("設定") << QStringLiteral("Image1(6)") << QRect(2880, 6000, 735, 735);
    QTest::newRow("設定 Label2(6)") << QStringLiteral("設定") << QStringLiteral("Label2(6)") << QRect(2880, 6840, 495, 255);
    QTest::newRow("設定 Check1(6)") << QStringLiteral("設定") << QStringLiteral("Check1(6)") << QRect(3360, 6840, 255, 255);
    QTest::newRow("設定 Image1(7)") << QStringLiteral("設定") << QStringLiteral("Image1(7)") << QRect(3840, 6000, 735, 735);
    QTest::newRow("設定 Label2(7)") << QStringLiteral("設定") << QStringLiteral("Label2(7)") << QRect(3840, 6840, 495, 255);
    QTest::newRow("設定 Check1(7)") << QStringLiteral("設定") << QStringLiteral("Check1(7)") << QRect(4320, 6840, 255, 255);
    QTest::newRow("設定 Image1(8)") << QStringLiteral("設定") << QStringLiteral("Image1(8)") << QRect(4800, 6000, 735, 735);
    QTest::newRow("設定 Label2(8)") << QStringLiteral("設定") << QStringLiteral("Label2(8)") << QRect(4800, 6840, 495, 255);
    QTest::newRow("設定 Check1(8)") << QStringLiteral("設定") << QStringLiteral("Check1(8)") << QRect(5280, 6840, 255, 255);
    QTest::newRow("設定 Image1(9)") << QStringLiteral("設定") << QStringLiteral("Image1(9)") << QRect(5760, 6000, 735, 735);
    QTest::newRow("設定 Label2(9)") << QStringLiteral("設定") << QStringLiteral("Label2(9)") << QRect(5760, 6840, 495, 255);
    QTest::newRow("設定 Check1(9)") << QStringLiteral("設定") << QStringLiteral("Check1(9)") << QRect(6240, 6840, 255, 255);
    QTest::newRow("設定 Command1") << QStringLiteral("設定") << QStringLiteral("Command1") << QRect(6840, 6120, 1215, 735);
    QTest::newRow("メニュー Label1") << QStringLiteral("メニュー") << QStringLiteral("Label1") << QRect(240, 360, 3855, 375);
    QTest::newRow("メニュー Label2(0)") << QStringLiteral("メニュー") << QStringLiteral("Label2(0)") << QRect(3240, 960, 1215, 255);
    QTest::newRow("メニュー Command1") << QStringLiteral("メニュー") << QStringLiteral("Command1") << QRect(480, 1320, 1215, 1215);
    QTest::newRow("メニュー Command2") << QStringLiteral("メニュー") << QStringLiteral("Command2") << QRect(3240, 1920, 975, 615);
    QTest::newRow("メニュー Command3") << QStringLiteral("メニュー") << QStringLiteral("Command3") << QRect(2040, 1920, 975, 615);
    QTest::newRow("メニュー Label2(1)") << QStringLiteral("メニュー") << QStringLiteral("Label2(1)") << QRect(3960, 600, 495, 255);
}

// Looks the control up by objectName under the named screen, converts the expected twips with
// forms::twipsRect, and compares exact pixels. Any rounding done by the conversion must therefore
// agree with the one the forms used to place the control.
void TestLayout::controlGeometry()
{
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(QRect, twips);
    // findChild searches all descendants, not only direct children, and returns the first widget
    // carrying the name.
    QWidget* widget = screenNamed(screen)->findChild<QWidget*>(control);
    // Fails with the control's name when no widget by that name exists, so a renamed control shows
    // up here rather than as a null dereference.
    QVERIFY2(widget, qPrintable(control));
    // A label whose caption runs on keeps its box; only its ink reaches further.
    const auto* label = qobject_cast<forms::Label*>(widget);
    QCOMPARE(label ? label->box() : widget->geometry(), forms::twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
}

// The back colour is stored as a quint32 in the forms library's colour format. Every value
// streamed into that column must have exactly that type, because QTest asserts that each streamed
// value matches its column's type.
void TestLayout::windows_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("twips");
    QTest::addColumn<quint32>("back");
    // Plain string literals reach the QString columns through QTest's const char* overload, which
    // reads them as UTF-8.
    QTest::newRow("menu") << "メニュー" << "めにゅー" << QSize(4740, 3195) << forms::SysButtonFace;
    QTest::newRow("settings") << "設定" << "設定" << QSize(8550, 7620) << forms::SysButtonFace;
    // The explicit quint32 is needed because the bare literal would be an int, which does not
    // match the column's type. At 15 twips a pixel, 14550x10650 twips gives a 970x710 pixel
    // window.
    QTest::newRow("slot") << "スロット" << "ぽこぽこぴくちゃ" << QSize(14550, 10650) << quint32(0x00CCFFFF);
}

// Checks the window's objectName, title, pixel size and Window palette colour. Because the
// objectName must equal the requested screen name, screenNamed's fallback to the menu cannot make
// a mistyped screen name pass.
void TestLayout::windows()
{
    QFETCH(QString, screen);
    QFETCH(QString, caption);
    QFETCH(QSize, twips);
    QFETCH(quint32, back);
    QWidget* window = screenNamed(screen);
    QCOMPARE(window->objectName(), screen);
    QCOMPARE(window->windowTitle(), caption);
    // Width and height are converted separately with forms::px. The menu's 4740x3195 twips become
    // 316x213 pixels.
    QCOMPARE(window->size(), QSize(forms::px(twips.width()), forms::px(twips.height())));
    QCOMPARE(window->palette().color(QPalette::Window), forms::vbColor(back));
}

// Each row names a palette role and the colour that role must resolve to. Roles are stored as int
// because the column is an int column.
void TestLayout::colours_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<quint32>("colour");
    // These are kept as int so that they match the role column's type when streamed.
    const int button = QPalette::Button, text = QPalette::WindowText, window = QPalette::Window;
    QTest::newRow("menu すろっと") << "メニュー" << "Command1" << button << quint32(0x00C0FFFF);
    QTest::newRow("menu 終了") << "メニュー" << "Command2" << button << quint32(0x00FFC0FF);
    QTest::newRow("menu 設定") << "メニュー" << "Command3" << button << quint32(0x00FFC0C0);
    QTest::newRow("slot title text") << "スロット" << "Label1" << text << quint32(0x00000080);
    QTest::newRow("slot title back") << "スロット" << "Label1" << window << quint32(0x00C0FFFF);
    QTest::newRow("slot version text") << "スロット" << "Label4" << text << quint32(0x00004080);
    QTest::newRow("slot credit back") << "スロット" << "Label2" << window << quint32(0x00C0FFFF);
    QTest::newRow("slot すたーと") << "スロット" << "Command1" << button << quint32(0x00FFC0C0);
    QTest::newRow("slot すとっぷ") << "スロット" << "Command2" << button << quint32(0x00C0E0FF);
    QTest::newRow("slot 設定") << "スロット" << "Command4" << button << quint32(0x00C0FFFF);
    QTest::newRow("slot おしまい") << "スロット" << "Command3" << button << quint32(0x00FFC0FF);
    // Base is the palette role Qt uses for the background of text-entry widgets, so the text box's
    // back colour is checked there rather than under Window.
    QTest::newRow("slot text box") << "スロット" << "Text1" << int(QPalette::Base) << quint32(0x00CCFFFF);
    // Adds one row for each of Label4(0) to Label4(3) on the settings screen. addRow formats the
    // row name printf-style, giving "settings hint 0" through "settings hint 3".
    for (int i = 0; i < 4; ++i)
        QTest::addRow("settings hint %d", i) << "設定" << QStringLiteral("Label4(%1)").arg(i) << text << quint32(0x008080FF);
}

// Reads the colour from the palette the widget resolves. Qt palettes propagate to children, so a
// colour that the widget inherits from its window passes as well as one set on the widget itself.
void TestLayout::colours()
{
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(quint32, colour);
    QWidget* widget = screenNamed(screen)->findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(widget->palette().color(QPalette::ColorRole(role)), forms::vbColor(colour));
}

// Lists, for each screen, the tab stops in the order Tab must visit them. The settings list is
// built from the picture-count constants, so it grows or shrinks with them: PictureFolders
// Command2 buttons after Command1, then Command3 and Text1(2), then PicturesPerFolder Check1
// boxes.
void TestLayout::tabOrder_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("menu") << "メニュー" << QStringList{"Command1", "Command2", "Command3"};
    QTest::newRow("slot") << "スロット" << QStringList{"Command1", "Command2", "Command3", "Text1", "Command4"};
    QStringList settings = {"Text1(0)", "Text1(1)", "Text1(3)", "Command1"};
    for (int i = 0; i < Module1::PictureFolders; ++i)
        settings << QStringLiteral("Command2(%1)").arg(i);
    settings << "Command3" << "Text1(2)";
    for (int i = 0; i < Module1::PicturesPerFolder; ++i)
        settings << QStringLiteral("Check1(%1)").arg(i);
    QTest::newRow("settings") << "設定" << settings;
}

// For each neighbouring pair in the list, starts at the earlier control and walks Qt's focus chain
// to the first widget that accepts Tab focus, which must be the later control. Only consecutive
// pairs are checked, so the step from the last entry back to the first is not tested, and a list
// of one entry checks nothing.
void TestLayout::tabOrder()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, order);
    QWidget* window = screenNamed(screen);
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget* from = window->findChild<QWidget*>(order[i - 1]);
        QVERIFY(from);
        QWidget* next = from->nextInFocusChain();
        // The TabFocus bit is tested rather than an exact policy, so StrongFocus and WheelFocus
        // widgets count as tab stops, while ClickFocus and NoFocus widgets are skipped.
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain(); // labels and pictures take no focus
        QCOMPARE(next->objectName(), order[i]);
    }
}

// Uses each control's index among the slot window's children as its stacking position, since Qt
// paints siblings in child-list order. The loops check that Image3 and Image4 sit over Image1,
// that Image2 sits over Shape1 and Shape2, and that the buttons and Text1 sit over every picture
// box, shape and label.
void TestLayout::drawingOrder()
{
    // Later siblings are drawn over earlier ones.
    SlotForm& slot = GameSession::slot();
    const QObjectList children = slot.children();
    // indexOf returns -1 for an object that is not a direct child. Such a control therefore fails
    // every "drawn above" check and passes every "drawn below" check.
    auto at = [&](const QObject* o) { return children.indexOf(o); };
    // The four Image3 and sixteen Image4 members match the rows given for them in
    // controlGeometry_data.
    for (int i = 0; i < 4; ++i)
        QVERIFY(at(&slot.Image3(i)) > at(slot.Image1));
    for (int i = 0; i < 16; ++i)
        QVERIFY(at(&slot.Image4(i)) > at(slot.Image1));
    for (int i = 0; i < slot.Image2.count(); ++i)
        QVERIFY(at(&slot.Image2(i)) > at(slot.Shape1) && at(&slot.Image2(i)) > at(slot.Shape2));
    // Each pointer is cast to QWidget* because a braced list needs a single element type.
    for (QWidget* top : {static_cast<QWidget*>(slot.Command1), static_cast<QWidget*>(slot.Command2),
                         static_cast<QWidget*>(slot.Command3), static_cast<QWidget*>(slot.Command4),
                         static_cast<QWidget*>(slot.Text1)})
        for (QObject* child : children)
            if (qobject_cast<forms::PictureBox*>(child) || qobject_cast<forms::Shape*>(child) || qobject_cast<QLabel*>(child))
                QVERIFY(at(top) > at(child));
}

void TestLayout::captionsShowWhole_data()
{
    // Every label and button caption of the three screens. The room is the
    // box, or for a caption that runs on past its box, the space up to the
    // next control or the window's edge.
    QTest::addColumn<QString>("screen");
    // mayRunOn marks the few captions allowed to spill past their box.
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("mayRunOn");
    // The data function runs before init, while game_ is still empty. This local session supplies
    // the screens whose controls are listed here and is destroyed when the function returns, so
    // each test row later looks its control up again by name in its own fresh session.
    GameSession game;
    // These keys have the same form as the row names built below, "screen objectName", so
    // contains() matches them exactly.
    const QStringList runsOn = {QStringLiteral("メニュー Label2(1)"), QStringLiteral("スロット Label2")};
    // findChildren is recursive, so labels and buttons inside containers are listed as well. Every
    // other kind of widget is left out.
    for (const QString& screen : {QStringLiteral("メニュー"), QStringLiteral("設定"), QStringLiteral("スロット")})
        for (QWidget* w : screenNamed(screen)->findChildren<QWidget*>())
            if (qobject_cast<forms::Label*>(w) || qobject_cast<forms::CommandButton*>(w)) {
                const QString row = screen + QLatin1Char(' ') + w->objectName();
                QTest::newRow(qPrintable(row)) << screen << w->objectName() << runsOn.contains(row);
            }
}

namespace {

// The ink of a caption as a control draws it into a box of this size (the
// text drawn with these flags, not clipped), relative to the box.
QRect inkOf(const QFont& font, const QString& text, QSize box, int flags)
{
    // Text is drawn unclipped into a canvas 64 pixels larger on every side, so ink that overflows
    // the box still lands on the image. Ink more than 64 pixels outside the box would not be
    // counted.
    const int margin = 64;
    QImage image(box + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    // The canvas starts fully transparent, so any pixel the text touches, including antialiased
    // edge pixels, has non-zero alpha and counts as ink.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // TextSingleLine lays the caption out on one line, the way the controls show it.
    painter.drawText(QRect(QPoint(margin, margin), box), flags | Qt::TextSingleLine | Qt::TextDontClip, text);
    painter.end();
    // A default QRect is null, and uniting a null rect with another returns the other. The loop
    // therefore grows the bounding box of all inked pixels, and text that draws nothing leaves the
    // result empty.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    // Moves the result back so it is relative to the box's top-left corner. Ink found at canvas x
    // 60 becomes -4, meaning four pixels left of the box.
    return ink.translated(-margin, -margin);
}

} // namespace

// For one label or button, works out the caption's ink in window pixels, requires it to lie inside
// the control's room, and then requires that no visible non-shape sibling drawn later overlaps
// that ink.
void TestLayout::captionsShowWhole()
{
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(bool, mayRunOn);
    QWidget* window = screenNamed(screen);
    QWidget* widget = window->findChild<QWidget*>(control);
    QVERIFY(widget);
    // The caption's ink in the font it is drawn with, in window pixels, and
    // the room it must stay within.
    QRect ink, room;
    if (auto* label = qobject_cast<forms::Label*>(widget)) {
        room = label->box();
        // QLabel's default indent is -1, meaning automatic, so negative values are treated as 0.
        // Only a horizontal shift is applied.
        const int indent = std::max(label->indent(), 0);
        // The text is drawn into a box the size of the design box with the label's own alignment,
        // then moved to the box's place in the window.
        ink = inkOf(label->font(), label->text(), room.size(), int(label->alignment())).translated(room.topLeft() + QPoint(indent, 0));
        if (mayRunOn) {
            // right() is inclusive, so width minus 1 is the window's last pixel column.
            room.setRight(window->width() - 1);
            // The widget itself reaches far enough to draw it whole.
            QVERIFY(label->geometry().contains(QRect(ink.left(), room.top(), ink.width(), room.height())));
        }
    } else {
        auto* button = qobject_cast<forms::CommandButton*>(widget);
        // A button's caption is centred in the full button, but it must keep clear of the two
        // pixels of frame on every side.
        room = button->geometry().adjusted(2, 2, -2, -2); // inside the 3-D edge
        // pos() is relative to the button's parent, so the translated ink is in window coordinates
        // when the button is a direct child of the window.
        ink = inkOf(button->font(), button->text(), button->size(), Qt::AlignCenter).translated(button->pos());
    }
    // inkOf always paints in black, so an empty result means the caption produced no glyph pixels
    // at all, whatever colour the control uses.
    QVERIFY(!ink.isEmpty());
    // Builds a description of both rectangles for the failure message.
    const QString what = QStringLiteral("ink %1,%2 %3x%4 in room %5,%6 %7x%8")
                             .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())
                             .arg(room.x()).arg(room.y()).arg(room.width()).arg(room.height());
    QVERIFY2(room.contains(ink), qPrintable(what));
    // No control drawn above it covers any of the caption (shapes take up no room).
    const QObjectList stack = window->children();
    // Siblings after the control in the child list are painted over it. Non-widgets, widgets
    // hidden within the window, and shapes are skipped.
    for (qsizetype i = stack.indexOf(widget) + 1; i < stack.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(stack[i]);
        if (!above || !above->isVisibleTo(window) || qobject_cast<forms::Shape*>(above))
            continue;
        // The sibling's geometry is in window coordinates, the same as the ink.
        QVERIFY2(!above->geometry().intersects(ink), qPrintable(what + QStringLiteral(" under ") + above->objectName()));
    }
}

// The rows come from GameSession::screenRows(). They must provide the QString column named screen
// that the test below fetches.
void TestLayout::captionsRenderInJapaneseFonts_data()
{
    GameSession::screenRows();
}

void TestLayout::captionsRenderInJapaneseFonts()
{
    QFETCH(QString, screen);
    // Visits every label and button under the screen and checks both the font Qt actually resolves
    // for it and glyph coverage for every character of its caption.
    QWidget* window = screenNamed(screen);
    int checked = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(w))
            caption = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            caption = button->text();
        // Controls without a caption are skipped and do not count toward the total checked.
        if (caption.isEmpty())
            continue;
        // The design's fonts map to the IPA fonts, which hold every glyph used:
        // no caption falls back to a box.
        const QString family = QFontInfo(w->font()).family();
        QVERIFY2(family == QStringLiteral("IPAGothic") || family == QStringLiteral("IPAPGothic"),
                 qPrintable(w->objectName() + QStringLiteral(": ") + family));
        // inFont is asked about each UTF-16 unit of the caption in the control's own font.
        const QFontMetrics metrics(w->font());
        for (QChar c : caption)
            QVERIFY2(metrics.inFont(c), qPrintable(w->objectName() + QStringLiteral(" lacks ") + c));
        ++checked;
    }
    // Requires at least five captioned controls on each screen, so a screen whose controls were
    // not found cannot pass with nothing checked.
    QVERIFY(checked >= 5);
    // The window title is checked for glyph coverage in the window's font only; its family is not
    // compared.
    const QFontMetrics title(window->font());
    for (QChar c : window->windowTitle())
        QVERIFY(title.inFont(c));
}

// Supplies main, which creates the application object and runs every private slot above. The moc
// include follows because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestLayout)
#include "test_layout.moc"
