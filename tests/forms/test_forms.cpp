// The forms layer: check boxes that click on value changes, screen life
// cycle and close requests, timer, key preview, twips and colours.
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/FormSlot.h"
#include "forms/FormTimer.h"
#include "forms/Twips.h"
#include "forms/VbColor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QThread>

namespace {

// A small screen that records what the runtime asked of it.
class ProbeForm : public forms::Form {
public:
    // Made 3000 x 1500 twips with an edit box, a button, a check box and a timer as children; the
    // check box's Click goes to onClick and the button's to onButton when one is set.
    ProbeForm()
        : forms::Form(QStringLiteral("Probe"), QStringLiteral("probe"), 3000, 1500, 0x00C0FFFF)
    {
        edit = new forms::TextBox(this, QStringLiteral("Edit"), {120, 120, 1200, 375});
        button = new forms::CommandButton(this, QStringLiteral("Button"), {120, 600, 1200, 375}, QStringLiteral("go"));
        check = new forms::CheckBox(this, QStringLiteral("Check"), {1500, 120, 255, 255}, QStringLiteral("Check1"));
        timer = new forms::FormTimer(this);
        connect(check, &forms::CheckBox::Click, this, [this] { onClick(); });
        connect(button, &forms::CommandButton::Click, this, [this] { if (onButton) onButton(); });
        // With key preview on, Form_KeyPress sees each typed character before the focused control
        // does.
        setKeyPreview(true);
    }
    // The count is static, so it survives the instance; tests compare it before and after a
    // deferred delete to see that exactly one form was destroyed.
    ~ProbeForm() override { ++destroyed; }

    void Form_Load() override { ++loads; }
    void Form_Activate() override { ++activations; }
    // Records every unload reason in order, and refuses only close-box requests while cancelMode0
    // is set, so a close from code or the session always goes through.
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override
    {
        modes.append(UnloadMode);
        Cancel = cancelMode0 && UnloadMode == forms::FromControlMenu;
    }
    void Form_KeyPress(qint16& KeyAscii) override
    {
        keys.append(KeyAscii);
        // Noting the edit's text at preview time shows whether the control had the character yet:
        // an empty entry means the form saw it first.
        editTextAtKey.append(edit->text());
    }

    // depth counts how deeply the handler is nested, so a change made inside a run and handled
    // inside it shows up as depth 2.
    void onClick()
    {
        ++depth;
        clicks.append({check->Value(), depth, guard});
        // Only unticking from 1 stops the recursion: the nested run sees 0 and leaves the box
        // alone; guard set to anything but 0 blocks it too.
        if (guard == 0 && reverseOnTick && check->Value() == 1)
            check->setValue(0); // nested change from inside the handler
        --depth;
    }

    // One handler run: the box value it saw, its nesting depth and the guard flag at that moment.
    struct Click {
        int value, depth, guard;
    };
    forms::TextBox* edit;
    forms::CommandButton* button;
    forms::CheckBox* check;
    forms::FormTimer* timer;
    std::function<void()> onButton;
    QList<Click> clicks;
    QList<int> modes;
    QList<qint16> keys;
    QStringList editTextAtKey;
    int loads = 0, activations = 0, depth = 0, guard = 0;
    bool cancelMode0 = true, reverseOnTick = false;
    static inline int destroyed = 0;
};

void flushDeletes()
{
    // Forms unloaded with deleteLater are only destroyed once deferred deletes are delivered, so
    // tests call this before checking destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    void checkBoxClicksOnChange_data();
    void checkBoxClicksOnChange();
    void nestedChangeRunsHandlerNested();
    void loadIsOnceAndTouchLoads();
    void closeBoxAsksWithReasonZero_data();
    void closeBoxAsksWithReasonZero();
    void unloadFromInsideOwnHandler();
    void showCentresAndActivates();
    void timerIntervalRestartsWait();
    void timerDisabledStaysQuiet();
    void timerTicksDoNotPileUp();
    void keyPreviewSeesCharacterFirst_data();
    void keyPreviewSeesCharacterFirst();
    void keyPreviewSeesEveryKeyInARow_data();
    void keyPreviewSeesEveryKeyInARow();
    void doubleClickIsOneClickOnPicturesTwoOnButtons();
    void buttonClickedByFocusedKeys_data();
    void buttonClickedByFocusedKeys();
    void buttonFaceIsFlatInEveryState();
    void centredToTheNearestPixel_data();
    void centredToTheNearestPixel();
    void twipsToPixels_data();
    void twipsToPixels();
    void colours_data();
    void colours();
};

// A write runs Click only when it changes the value; the guard row checks that the form's own flag
// does not suppress the handler, which must read it itself.
void TestForms::checkBoxClicksOnChange_data()
{
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("guard");
    QTest::addColumn<int>("clicks");
    QTest::newRow("0 to 1 runs the handler") << 0 << 1 << 0 << 1;
    QTest::newRow("1 to 0 runs the handler") << 1 << 0 << 0 << 1;
    QTest::newRow("same value: no click") << 0 << 0 << 0 << 0;
    QTest::newRow("same value 1: no click") << 1 << 1 << 0 << 0;
    QTest::newRow("guarded write still clicks, handler sees guard") << 1 << 0 << 1 << 1;
}

void TestForms::checkBoxClicksOnChange()
{
    QFETCH(int, initial);
    QFETCH(int, written);
    QFETCH(int, guard);
    QFETCH(int, clicks);
    ProbeForm form;
    form.check->setValue(initial);
    // Setting the initial value may itself run the handler, so its record is cleared before the
    // write under test.
    form.clicks.clear();
    form.guard = guard;
    form.check->setValue(written);
    QCOMPARE(form.clicks.size(), clicks);
    if (clicks) {
        // The handler runs inside the write, seeing the new value and the flag as set.
        QCOMPARE(form.clicks.first().value, written);
        QCOMPARE(form.clicks.first().guard, guard);
    }
    QCOMPARE(form.check->Value(), written);
}

void TestForms::nestedChangeRunsHandlerNested()
{
    ProbeForm form;
    form.reverseOnTick = true;
    // The box starts unticked, so the click ticks it to 1 and the handler's own untick makes the
    // second, nested run.
    QTest::mouseClick(form.check, Qt::LeftButton);
    // The player's tick ran the handler, which unticked the box; that change
    // ran the handler again, nested inside the first run.
    QCOMPARE(form.clicks.size(), 2);
    QCOMPARE(form.clicks[0].value, 1);
    QCOMPARE(form.clicks[0].depth, 1);
    QCOMPARE(form.clicks[1].value, 0);
    QCOMPARE(form.clicks[1].depth, 2);
    QCOMPARE(form.check->Value(), 0);
}

void TestForms::loadIsOnceAndTouchLoads()
{
    // FormSlot creates its form on first use: operator-> loads it, and later touches or load calls
    // reuse the same instance, so Form_Load runs once.
    forms::FormSlot<ProbeForm> slot;
    QVERIFY(!slot.isLoaded());
    slot->edit->setText(QStringLiteral("2")); // the first touch loads the screen
    QVERIFY(slot.isLoaded());
    QCOMPARE(slot->loads, 1);
    // Loading alone does not show the screen.
    QVERIFY(!slot->isVisible());
    slot.load();
    slot->edit->setText(QStringLiteral("3"));
    QCOMPARE(slot->loads, 1);
    // Ends the form at once rather than through deferred delete, so nothing outlives the test.
    slot.destroyNow();
}

void TestForms::closeBoxAsksWithReasonZero_data()
{
    QTest::addColumn<bool>("fromCloseBox");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("stays");
    // Only a close-box request can be cancelled; the other reason is let through even with cancel
    // set, since Form_QueryUnload cancels just FromControlMenu.
    QTest::newRow("close box, cancelled: stays open") << true << true << int(forms::FromControlMenu) << true;
    QTest::newRow("close box, let through: unloaded") << true << false << int(forms::FromControlMenu) << false;
    QTest::newRow("session ending: let through") << false << true << int(forms::AppWindows) << false;
}

void TestForms::closeBoxAsksWithReasonZero()
{
    QFETCH(bool, fromCloseBox);
    QFETCH(bool, cancel);
    QFETCH(int, mode);
    QFETCH(bool, stays);
    forms::FormSlot<ProbeForm> slot;
    slot.show();
    slot->cancelMode0 = cancel;
    slot->edit->setText(QStringLiteral("kept"));
    const int destroyedBefore = ProbeForm::destroyed;
    // Kept as a raw pointer so the form can still be checked after the slot reports it unloaded;
    // it lives until flushDeletes.
    ProbeForm* form = slot.loadedForm();
    if (fromCloseBox) {
        // Delivered as the window system delivers the close box's request.
        QCloseEvent close;
        // A spontaneous close event is what the window system sends, which the form reports as the
        // close-box reason; a plain close() call is reported as AppWindows.
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(form, &close);
    } else {
        form->close();
    }
    // Exactly one query per close, carrying the expected reason.
    QCOMPARE(form->modes, QList<int>{mode});
    flushDeletes();
    QCOMPARE(slot.isLoaded(), stays);
    if (stays) {
        QVERIFY(form->isVisible());
        QCOMPARE(form->edit->text(), QStringLiteral("kept"));
        QCOMPARE(ProbeForm::destroyed, destroyedBefore);
        // A cancelled close leaves the text and instance intact; unloading from code then asks
        // again with FromCode and is not cancelled.
        QVERIFY(slot.unload()); // the program's own unload is reason 1
        QCOMPARE(form->modes.last(), int(forms::FromCode));
        flushDeletes();
    }
    // Either path ends in exactly one destruction, counted after the deferred delete.
    QCOMPARE(ProbeForm::destroyed, destroyedBefore + 1);
}

void TestForms::unloadFromInsideOwnHandler()
{
    static forms::FormSlot<ProbeForm> slot;
    slot.show();
    bool handlerFinished = false;
    QString seenAfterUnload;
    ProbeForm* form = slot.loadedForm();
    // Hides and unloads its own screen from inside the button handler, then keeps using the form;
    // it must stay readable because destruction is deferred until the event loop, here
    // flushDeletes.
    form->onButton = [&] {
        slot.hide();
        slot.unload();
        // The handler goes on after its own screen was unloaded.
        seenAfterUnload = form->edit->objectName();
        handlerFinished = true;
    };
    // Starts the timer so the unload can be seen to stop it.
    form->timer->setInterval(10);
    QTest::mouseClick(form->button, Qt::LeftButton);
    QVERIFY(handlerFinished);
    QCOMPARE(seenAfterUnload, QStringLiteral("Edit"));
    QVERIFY(!slot.isLoaded());
    QVERIFY(!form->timer->isRunning()); // the timer ended with the unload
    const int destroyedBefore = ProbeForm::destroyed;
    flushDeletes();
    QCOMPARE(ProbeForm::destroyed, destroyedBefore + 1);
    // After unloading, the slot builds a new form, so Form_Load runs again on it and its own count
    // is 1.
    slot.load(); // a new instance, loaded afresh
    QCOMPARE(slot->loads, 1);
    slot.destroyNow();
}

void TestForms::showCentresAndActivates()
{
    forms::FormSlot<ProbeForm> slot;
    slot.show();
    ProbeForm& form = *slot;
    QCOMPARE(form.activations, 1);
    // At 15 twips a pixel, 3000 x 1500 twips is 200 x 100 pixels.
    QCOMPARE(form.size(), QSize(200, 100)); // 3000 x 1500 twips
    // The exact centre, to the nearest pixel.
    const QRectF area = QGuiApplication::primaryScreen()->availableGeometry();
    // The window centre may differ from the available area's centre by at most half a pixel, which
    // allows for odd sizes.
    QVERIFY(qAbs(form.x() + form.width() / 2.0 - area.center().x()) <= 0.5);
    QVERIFY(qAbs(form.y() + form.height() / 2.0 - area.center().y()) <= 0.5);
    QCOMPARE(form.windowTitle(), QStringLiteral("probe"));
    slot.destroyNow();
}

void TestForms::timerIntervalRestartsWait()
{
    forms::FormTimer timer;
    // Setting an interval while enabled starts the timer.
    timer.setInterval(1000);
    QVERIFY(timer.isRunning());
    QThread::msleep(300);
    const int before = timer.remainingTime();
    QVERIFY2(before <= 800, qPrintable(QString::number(before)));
    // Setting the interval again restarts the full wait even when the value is the same: about 700
    // ms were left, now about 1000.
    timer.setInterval(1000);
    QVERIFY(timer.remainingTime() >= 900);
    timer.setEnabled(true); // already enabled: the wait goes on, not restarted
    // Re-enabling an enabled timer keeps its current wait; the margin below 1000 allows for time
    // passing between calls.
    QVERIFY(timer.remainingTime() >= 800);
}

void TestForms::timerDisabledStaysQuiet()
{
    forms::FormTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &forms::FormTimer::Timer, [&] { ++ticks; });
    timer.setEnabled(false);
    // Setting an interval while disabled does not start it.
    timer.setInterval(5);
    QVERIFY(!timer.isRunning());
    QTest::qWait(50);
    QCOMPARE(ticks, 0);
    timer.setEnabled(true);
    // QTRY_VERIFY keeps running the event loop until a tick arrives or its timeout passes.
    QTRY_VERIFY(ticks > 0);
    timer.setInterval(0); // a zero interval never ticks
    QVERIFY(!timer.isRunning());
}

void TestForms::timerTicksDoNotPileUp()
{
    forms::FormTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &forms::FormTimer::Timer, [&] { ++ticks; });
    timer.setInterval(10);
    QThread::msleep(200); // a long handler: twenty intervals pass
    // The blocked event loop lets about twenty intervals pass; at most one tick may follow, since
    // missed intervals do not queue up.
    QCoreApplication::processEvents();
    QVERIFY2(ticks <= 1, qPrintable(QString::number(ticks)));
}

void TestForms::keyPreviewSeesCharacterFirst_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<bool>("reachesEdit");
    QTest::newRow("digit into the edit box") << "Edit" << QChar(u'1') << true;
    // A full-width digit has no key code of its own yet must still be previewed and reach the edit
    // box.
    QTest::newRow("full-width digit") << "Edit" << QChar(u'１') << true;
    QTest::newRow("letter on a button the button ignores") << "Button" << QChar(u'a') << false;
}

void TestForms::keyPreviewSeesCharacterFirst()
{
    QFETCH(QString, target);
    QFETCH(QChar, typed);
    QFETCH(bool, reachesEdit);
    forms::FormSlot<ProbeForm> slot;
    slot.show();
    ProbeForm& form = *slot;
    QWidget* receiver = form.findChild<QWidget*>(target);
    receiver->setFocus();
    // One press and release carrying the character, sent to the focused control.
    QTest::sendKeyEvent(QTest::Click, receiver, Qt::Key_unknown, QString(typed), Qt::NoModifier);
    // Seen once, before the control took it; the control still got it.
    QCOMPARE(form.keys, QList<qint16>{qint16(typed.unicode())});
    QCOMPARE(form.editTextAtKey, QStringList{QString()});
    QCOMPARE(form.edit->text(), reachesEdit ? QString(typed) : QString());
    slot.destroyNow();
}

namespace {

// A key as the keyboard delivers it: each event its own object, built where
// the last one was.
void deliverKey(QWidget* receiver, int key, const QString& text, bool autoRepeat = false)
{
    // Press and release are separate objects, as the keyboard sends them, so no state carries over
    // between events.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(receiver, &release);
}

// One key for a table row: its key code, the text it carries (empty for Shift and arrows) and
// whether it is an auto-repeat.
struct Key {
    int key;
    QString text;
    bool autoRepeat = false;
};

} // namespace

// Lets Key, and with it QList<Key>, be stored in a test data column.
Q_DECLARE_METATYPE(Key)

void TestForms::keyPreviewSeesEveryKeyInARow_data()
{
    QTest::addColumn<QString>("target"); // empty: nothing has the focus
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<QList<qint16>>("seen");
    QTest::addColumn<QString>("editText");
    // Expected codes are the characters' own: 49, 50 and 51 for 1, 2 and 3, and 97 for a.
    const Key one{Qt::Key_1, QStringLiteral("1")}, two{Qt::Key_2, QStringLiteral("2")}, three{Qt::Key_3, QStringLiteral("3")};
    const Key shift{Qt::Key_Shift, QString()}, left{Qt::Key_Left, QString()};
    const Key wide{Qt::Key_unknown, QStringLiteral("１")}, letter{Qt::Key_A, QStringLiteral("a")};
    QTest::newRow("3 then 3 in the edit box") << "Edit" << QList<Key>{three, three} << QList<qint16>{51, 51} << "33";
    QTest::newRow("1 then 2 on a button") << "Button" << QList<Key>{one, two} << QList<qint16>{49, 50} << "";
    // Keys with no text, such as Shift and arrows, are not previewed and must not stop the
    // characters after them being seen.
    QTest::newRow("Shift first, button") << "Button" << QList<Key>{shift, one, three} << QList<qint16>{49, 51} << "";
    QTest::newRow("arrow first, edit box") << "Edit" << QList<Key>{left, three, two} << QList<qint16>{51, 50} << "32";
    QTest::newRow("letter first, check box") << "Check" << QList<Key>{letter, one, two} << QList<qint16>{97, 49, 50} << "";
    QTest::newRow("full-width digit first") << "Edit" << QList<Key>{wide, one, one, three} << QList<qint16>{qint16(0xFF11), 49, 49, 51}
                                            << QStringLiteral("１113");
    // Auto-repeated presses are previewed and typed like fresh ones.
    QTest::newRow("held key repeats") << "Edit" << QList<Key>{one, {Qt::Key_1, "1", true}, {Qt::Key_1, "1", true}, two}
                                      << QList<qint16>{49, 49, 49, 50} << "1112";
    // With no focused control the keys go to the form itself: characters are still previewed but
    // the edit box gets nothing.
    QTest::newRow("nothing has the focus") << "" << QList<Key>{shift, three, three} << QList<qint16>{51, 51} << "";
}

void TestForms::keyPreviewSeesEveryKeyInARow()
{
    QFETCH(QString, target);
    QFETCH(QList<Key>, keys);
    QFETCH(QList<qint16>, seen);
    QFETCH(QString, editText);
    forms::FormSlot<ProbeForm> slot;
    slot.show();
    ProbeForm& form = *slot;
    QWidget* receiver = &form;
    if (target.isEmpty()) {
        // Taking focus away from every child means nothing can claim the keys once the form has
        // focus.
        for (QWidget* child : form.findChildren<QWidget*>())
            child->setFocusPolicy(Qt::NoFocus);
        form.setFocus();
        QVERIFY(!form.focusWidget() || form.focusWidget() == &form);
    } else {
        receiver = form.findChild<QWidget*>(target);
        receiver->setFocus();
        QCOMPARE(form.focusWidget(), receiver);
    }
    for (const Key& k : keys)
        deliverKey(receiver, k.key, k.text, k.autoRepeat);
    // Every character once, whatever came before it; the control still got it.
    QCOMPARE(form.keys, seen);
    QCOMPARE(form.edit->text(), editText);
    slot.destroyNow();
}

void TestForms::doubleClickIsOneClickOnPicturesTwoOnButtons()
{
    // A parentless picture box, sent events directly with no window shown.
    forms::PictureBox box(nullptr, QStringLiteral("Picture"), {0, 0, 1500, 1500});
    int clicks = 0, doubleClicks = 0;
    QObject::connect(&box, &forms::PictureBox::Click, [&] { ++clicks; });
    QObject::connect(&box, &forms::PictureBox::DblClick, [&] { ++doubleClicks; });
    const QPointF at(20, 20);
    const auto send = [&](QEvent::Type type) {
        // Release events report no button held; press and double-click report the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, box.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&box, &event);
    };
    // What a double-click delivers: press, release, press, double-click, release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        send(type);
    // On a picture box the double-click event replaces the second click: one Click, one DblClick.
    QCOMPARE(clicks, 1);
    QCOMPARE(doubleClicks, 1);
    // The next single click is a click again.
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    QCOMPARE(clicks, 2);

    // A push button counts every press: a double-click is two clicks.
    forms::CommandButton button(nullptr, QStringLiteral("Button"), {0, 0, 1500, 600}, QStringLiteral("go"));
    int buttonClicks = 0;
    QObject::connect(&button, &forms::CommandButton::Click, [&] { ++buttonClicks; });
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, button.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&button, &event);
    }
    // A push button clicks on each press and release pair, so the same five events give two
    // clicks.
    QCOMPARE(buttonClicks, 2);
}

void TestForms::buttonClickedByFocusedKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Space") << int(Qt::Key_Space) << false << 1;
    QTest::newRow("Return") << int(Qt::Key_Return) << false << 1;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << false << 1;
    // The first keyClick's click is cleared; an auto-repeated Return press must then click
    // nothing.
    QTest::newRow("a held Return repeats no click") << int(Qt::Key_Return) << true << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << false << 0;
}

void TestForms::buttonClickedByFocusedKeys()
{
    QFETCH(int, key);
    QFETCH(bool, autoRepeat);
    QFETCH(int, clicks);
    forms::FormSlot<ProbeForm> slot;
    slot.show();
    ProbeForm& form = *slot;
    int clicked = 0;
    form.onButton = [&] { ++clicked; };
    form.button->setFocus();
    // A single press and release of the key on the focused button.
    QTest::keyClick(form.button, Qt::Key(key));
    if (autoRepeat) {
        clicked = 0;
        deliverKey(form.button, key, QString(), true);
    }
    QCOMPARE(clicked, clicks);
    slot.destroyNow();
}

void TestForms::buttonFaceIsFlatInEveryState()
{
    forms::FormSlot<ProbeForm> slot;
    slot.show();
    forms::CommandButton& button = *slot->button;
    // The background colour is in the low-byte-red order the colours test checks, giving the face
    // colour below.
    button.setBackColor(0x00FFC0FF);
    const QColor face(255, 192, 255);
    const auto look = [&] { return button.grab().toImage(); };
    const QImage up = look();
    button.setDown(true);
    const QImage down = look();
    button.setDown(false);
    // The button can only show focus once its window is active, so the test waits for that.
    slot->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*slot));
    button.setFocus();
    QVERIFY(button.hasFocus());
    const QImage focused = look();
    // Exactly the face colour over the face, in every state.
    for (const QImage& shot : {up, down, focused}) {
        // Sample points sit away from the edges: 8 pixels in at mid-height, and 8 from the right
        // edge 4 pixels down, so only face pixels are read.
        QCOMPARE(shot.pixelColor(8, shot.height() / 2), face);
        QCOMPARE(shot.pixelColor(shot.width() - 9, 4), face);
    }
    // A thin raised edge: light on the top left, dark on the bottom right; pressed, it sinks.
    QCOMPARE(up.pixelColor(0, 0), QColor(255, 255, 255));
    QCOMPARE(up.pixelColor(up.width() - 1, up.height() - 1), QColor(0, 0, 0));
    QCOMPARE(down.pixelColor(0, 0), QColor(0, 0, 0));
    // Pressed and focused drawings must differ from the plain one, even though the face colour is
    // the same in all three.
    QVERIFY(up != down);
    QVERIFY(up != focused);
    // The system face colour is drawn the same way.
    button.setBackColor(forms::SysButtonFace);
    // The system face constant draws in the palette's button colour.
    QCOMPARE(look().pixelColor(8, up.height() / 2), QGuiApplication::palette().color(QPalette::Button));
    slot.destroyNow();
}

void TestForms::centredToTheNearestPixel_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("size");
    // An odd height: for 213 in 1024 the exact top is 405.5, so either 405 or 406 is within half a
    // pixel.
    QTest::newRow("menu on 1280 x 1024") << QRect(0, 0, 1280, 1024) << QSize(316, 213);
    QTest::newRow("slot on 1280 x 1024") << QRect(0, 0, 1280, 1024) << QSize(970, 710);
    QTest::newRow("settings, odd area with an offset") << QRect(7, 30, 1279, 993) << QSize(570, 508);
    // A window larger than the area gets a negative offset: (800 - 970) / 2 = -85.
    QTest::newRow("window larger than the area") << QRect(0, 0, 800, 600) << QSize(970, 710);
}

void TestForms::centredToTheNearestPixel()
{
    QFETCH(QRect, area);
    QFETCH(QSize, size);
    // centredIn returns the top-left corner; the checks compare the window's centre with the
    // area's, offset included.
    const QPoint at = forms::Form::centredIn(area, size);
    QVERIFY(qAbs(at.x() + size.width() / 2.0 - (area.x() + area.width() / 2.0)) <= 0.5);
    QVERIFY(qAbs(at.y() + size.height() / 2.0 - (area.y() + area.height() / 2.0)) <= 0.5);
}

void TestForms::twipsToPixels_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    // Every row is 15 twips a pixel: 14550 / 15 = 970, 8145 / 15 = 543, 255 / 15 = 17.
    QTest::newRow("client width of the slot screen") << 14550 << 970;
    QTest::newRow("large picture") << 8145 << 543;
    QTest::newRow("top-left top-row box") << 225 << 15;
    QTest::newRow("small label height") << 255 << 17;
    QTest::newRow("zero") << 0 << 0;
}

void TestForms::twipsToPixels()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(forms::px(twips), pixels);
}

void TestForms::colours_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("colour");
    // Values hold red in the low byte, then green, then blue: 0x00000080 gives (128, 0, 0).
    QTest::newRow("pale yellow") << quint32(0x00CCFFFF) << QColor(255, 255, 204);
    QTest::newRow("light blue face") << quint32(0x00FFC0C0) << QColor(192, 192, 255);
    QTest::newRow("dark red text") << quint32(0x00000080) << QColor(128, 0, 0);
    QTest::newRow("hint text") << quint32(0x008080FF) << QColor(255, 128, 128);
    // System colour constants resolve to the current palette rather than fixed numbers.
    QTest::newRow("button face") << forms::SysButtonFace << QGuiApplication::palette().color(QPalette::Button);
    QTest::newRow("highlight") << forms::SysHighlight << QGuiApplication::palette().color(QPalette::Highlight);
}

void TestForms::colours()
{
    QFETCH(quint32, value);
    QFETCH(QColor, colour);
    QCOMPARE(forms::vbColor(value), colour);
}

QTEST_MAIN(TestForms)
#include "test_forms.moc"
