// Screens drawn larger than designed: one scale for everything, centred,
// clicks landing where controls are drawn, pictures decoded at the new size.
#include "GameSession.h"
#include "forms/Controls.h"
#include "forms/Zoom.h"

#include <QTest>

using namespace Module1;

namespace {

// Records a control at 1x; fontPixels is -1 when the font is sized in points, which is why the
// font check below is skipped then.
struct Design {
    QRect rect;
    int fontPixels;
};

// Every control of a screen as it is at 1x.
QHash<QWidget*, Design> designOf(QWidget& form)
{
    // Only direct children are recorded, because only they are placed by the form's own zoom.
    QHash<QWidget*, Design> design;
    for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        design.insert(control, {control->geometry(), control->font().pixelSize()});
    return design;
}

// Any name other than the first two gives the slot screen.
forms::Form& screenNamed(GameSession& game, const QString& name)
{
    if (name == QStringLiteral("メニュー"))
        return game.menu();
    if (name == QStringLiteral("設定"))
        return game.settings();
    return game.slot();
}

// processEvents lets the form handle the resize and lay its controls out before the caller checks
// them.
void resizeTo(QWidget& form, QSize size)
{
    form.resize(size);
    QCoreApplication::processEvents();
}

QPoint centreOf(QWidget* control)
{
    return control->geometry().center();
}

} // namespace

class TestZoom : public QObject {
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
    void touchingControlsStayTouching();
    void everyControlScalesByOneFactor_data();
    void everyControlScalesByOneFactor();
    void clicksLandWhereControlsAreDrawn();
    void picturesAreDecodedAgainAtTheirNewSize();
    void remoteKeysStartAndStop();
    void fullScreenCarriesOverToTheNextScreen();
};

// Worked row: 1080 / 710 ≈ 1.521, so 970 becomes about 1475.5 wide, and (1920 − 1475.5) / 2 ≈ 222
// is the side margin; in the tall row 1940 / 970 = 2 is smaller than 2000 / 710, and (2000 − 1420)
// / 2 = 290.
void TestZoom::fit_data()
{
    QTest::addColumn<QSize>("design");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("offset");
    // The slot screen (970 x 710) on a projector and a 4K television: the
    // height decides, the margins left and right are equal.
    QTest::newRow("1920x1080") << QSize(970, 710) << QSize(1920, 1080) << 1080.0 / 710 << QPoint(222, 0);
    QTest::newRow("3840x2160") << QSize(970, 710) << QSize(3840, 2160) << 2160.0 / 710 << QPoint(444, 0);
    QTest::newRow("tall area: width decides") << QSize(970, 710) << QSize(1940, 2000) << 2.0 << QPoint(0, 290);
    QTest::newRow("designed size") << QSize(970, 710) << QSize(970, 710) << 1.0 << QPoint(0, 0);
    // An area smaller than the design keeps scale 1 at offset (0, 0) rather than shrinking the
    // screen or giving a negative margin; an empty area behaves the same way.
    QTest::newRow("smaller: never shrinks") << QSize(970, 710) << QSize(800, 600) << 1.0 << QPoint(0, 0);
    QTest::newRow("empty area") << QSize(970, 710) << QSize(0, 0) << 1.0 << QPoint(0, 0);
}

void TestZoom::fit()
{
    QFETCH(QSize, design);
    QFETCH(QSize, area);
    QFETCH(double, scale);
    QFETCH(QPoint, offset);
    const forms::Zoom zoom = forms::fitZoom(design, area);
    QCOMPARE(zoom.scale, scale);
    QCOMPARE(zoom.offset, offset);
}

// Each edge is scaled on its own, so the right edge of the first box plus one must equal the left
// edge of the next at every scale, while rounding may make the widths differ by 1.
void TestZoom::touchingControlsStayTouching()
{
    // Scaled edge by edge, neighbours share their edge at any scale.
    for (double scale : {1.25, 1.5, 1.5211, 2.0, 3.0423}) {
        const forms::Zoom zoom{scale, QPoint(7, 3)};
        const QRect left = forms::zoomRect(QRect(40, 88, 61, 61), zoom);
        const QRect right = forms::zoomRect(QRect(101, 88, 61, 61), zoom);
        QCOMPARE(left.right() + 1, right.left());
        QCOMPARE(left.top(), right.top());
        QVERIFY(qAbs(left.width() - right.width()) <= 1);
    }
    // 1 × 1.4 and 5 × 3.04 = 15.2 must give 1 and 15.
    QCOMPARE(forms::zoomLength(1, 1.4), 1);
    QCOMPARE(forms::zoomLength(5, 3.04), 15);
}

// Nine rows, each screen at three sizes; the square 1300x1300 area makes the width decide the
// scale.
void TestZoom::everyControlScalesByOneFactor_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("size");
    for (const QString& name : {QStringLiteral("メニュー"), QStringLiteral("設定"), QStringLiteral("スロット")})
        for (QSize size : {QSize(1920, 1080), QSize(3840, 2160), QSize(1300, 1300)})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(name).arg(size.width()).arg(size.height())))
                << name << size;
}

void TestZoom::everyControlScalesByOneFactor()
{
    QFETCH(QString, screen);
    QFETCH(QSize, size);
    GameSession game;
    forms::Form& form = screenNamed(game, screen);
    // The form is shown and the events processed so that the recorded 1x geometry is the settled
    // one.
    form.Show();
    QCoreApplication::processEvents();
    const QSize designSize = form.size();
    const QHash<QWidget*, Design> design = designOf(form);
    // At least six controls are required so that the loop below is not checking almost nothing.
    QVERIFY(design.size() >= 6);

    resizeTo(form, size);
    const forms::Zoom zoom = forms::fitZoom(designSize, size);
    // Every size chosen must zoom by more than 1.3, so that a control left unscaled could not
    // match by chance.
    QVERIFY(zoom.scale > 1.3);
    for (auto it = design.cbegin(); it != design.cend(); ++it) {
        QWidget* control = it.key();
        QCOMPARE(control->geometry(), forms::zoomRect(it->rect, zoom));
        if (it->fontPixels > 0)
            QCOMPARE(control->font().pixelSize(), forms::zoomFontPixels(it->fontPixels, zoom.scale));
        // Pictures are decoded at the zoomed box (the top row at the zoomed
        // large picture, checked below).
        auto* box = qobject_cast<forms::PictureBox*>(control);
        // Decode sizes are in device pixels: the logical box size times the device pixel ratio.
        if (box && !box->objectName().startsWith(QStringLiteral("Image5")))
            QCOMPARE(box->decodeSize(), (QSizeF(box->size()) * box->devicePixelRatioF()).toSize());
    }

    // Back to the designed size: every control exactly where it was.
    resizeTo(form, designSize);
    for (auto it = design.cbegin(); it != design.cend(); ++it) {
        QCOMPARE(it.key()->geometry(), it->rect);
        QCOMPARE(it.key()->font().pixelSize(), it->fontPixels);
    }
}

void TestZoom::clicksLandWhereControlsAreDrawn()
{
    GameSession game;
    game.click(game.menu().Command1);
    SlotForm& slot = game.slot();
    resizeTo(slot, QSize(1920, 1080));
    // childAt on Command1's drawn centre must return Command1 itself, which shows that hit testing
    // follows the zoomed geometry.
    QCOMPARE(slot.childAt(centreOf(slot.Command1)), slot.Command1);

    // A thumbnail, then a top-row picture, then すたーと, each at its place
    // on the zoomed screen.
    QTest::mouseClick(&slot.Image2(3), Qt::LeftButton, {}, slot.Image2(3).rect().center());
    QCOMPARE(GameFolder::identify(slot.Image1->picture()), QStringLiteral("img1/n3"));
    QTest::mouseClick(&slot.Image5(6), Qt::LeftButton, {}, slot.Image5(6).rect().center());
    QCOMPARE(slot.play().ChosenTopIndex, qint16(6));
    QTest::mouseClick(slot.Command1, Qt::LeftButton);
    QCOMPARE(int(slot.play().PlayState), int(Spinning));
}

void TestZoom::picturesAreDecodedAgainAtTheirNewSize()
{
    // With LoadPictureFile installed as the redecoder, a resize reads the files again; the
    // redecoder is reset at the end so that later tests do not inherit it.
    forms::setPictureRedecoder(LoadPictureFile);
    GameSession game;
    game.click(game.menu().Command1);
    SlotForm& slot = game.slot();
    // Clicking top-row picture 2 puts img2/n2 into the large picture, which is checked at the new
    // size below.
    slot.Image5_Click(2);
    resizeTo(slot, QSize(3840, 2160));
    // Decoded again once the size has settled, from the same files.
    QTRY_COMPARE(slot.Image2(4).picture().size(), slot.Image2(4).decodeSize());
    // In device pixels: twice the logical size at a system scale of 2.
    const double dpr = slot.devicePixelRatioF();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(dpr, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    QCOMPARE(slot.Image2(4).decodeSize(), (QSizeF(slot.Image2(4).size()) * dpr).toSize());
    QCOMPARE(GameFolder::identify(slot.Image2(4).picture()), QStringLiteral("img1/n4"));
    QCOMPARE(slot.Image5(7).picture().size(), slot.Image5(7).decodeSize());
    // The top row is decoded at the large picture's size, within 1 pixel of rounding.
    QVERIFY(qAbs(slot.Image5(7).decodeSize().width() - slot.Image1->decodeSize().width()) <= 1);
    QCOMPARE(slot.Image1->picture().size(), slot.Image1->decodeSize());
    QCOMPARE(GameFolder::identify(slot.Image1->picture()), QStringLiteral("img2/n2"));
    // Decorations come from no file and are drawn scaled.
    QCOMPARE(slot.Image4(0).source(), QString());
    forms::setPictureRedecoder({});
}

// Page Down starts a spin, Page Up stops it, and a second Page Down during the countdown does not
// restart it.
void TestZoom::remoteKeysStartAndStop()
{
    GameSession game;
    game.click(game.menu().Command1);
    SlotForm& slot = game.slot();
    QVERIFY(QTest::qWaitForWindowActive(&slot));
    QTest::keyClick(&slot, Qt::Key_PageDown);
    QCOMPARE(int(slot.play().PlayState), int(Spinning));
    QTest::keyClick(&slot, Qt::Key_PageUp);
    QCOMPARE(int(slot.play().PlayState), int(CountingDown));
    QTest::keyClick(&slot, Qt::Key_PageDown);
    QCOMPARE(int(slot.play().PlayState), int(CountingDown));
    // They type nothing into the focused control.
    QCOMPARE(slot.Text1->text(), QString());
}

// F11 makes the menu full screen, the next screen opens full screen as well, and Escape on that
// screen returns it to its designed size and clears the shared wish.
void TestZoom::fullScreenCarriesOverToTheNextScreen()
{
    GameSession game;
    MenuForm& menu = game.menu();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    const QRect normal = menu.geometry();
    QTest::keyClick(&menu, Qt::Key_F11);
    QVERIFY(menu.isFullScreen());
    game.click(menu.Command1);
    SlotForm& slot = game.slot();
    QVERIFY(slot.isFullScreen());
    QVERIFY(QTest::qWaitForWindowActive(&slot));
    QTest::keyClick(&slot, Qt::Key_Escape);
    QVERIFY(!slot.isFullScreen());
    QCOMPARE(slot.size(), slot.designSize());
    QVERIFY(!forms::Form::fullScreenWanted());
    Q_UNUSED(normal);
}

QTEST_MAIN(TestZoom)
#include "test_zoom.moc"
