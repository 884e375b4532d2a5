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
    ProbeForm()
        : forms::Form(QStringLiteral("Probe"), QStringLiteral("probe"), 3000, 1500, 0x00C0FFFF)
    {
        edit = new forms::TextBox(this, QStringLiteral("Edit"), {120, 120, 1200, 375});
        button = new forms::CommandButton(this, QStringLiteral("Button"), {120, 600, 1200, 375}, QStringLiteral("go"));
        check = new forms::CheckBox(this, QStringLiteral("Check"), {1500, 120, 255, 255}, QStringLiteral("Check1"));
        timer = new forms::FormTimer(this);
        connect(check, &forms::CheckBox::Click, this, [this] { onClick(); });
        connect(button, &forms::CommandButton::Click, this, [this] { if (onButton) onButton(); });
        setKeyPreview(true);
    }
    ~ProbeForm() override { ++destroyed; }

    void Form_Load() override { ++loads; }
    void Form_Activate() override { ++activations; }
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override
    {
        modes.append(UnloadMode);
        Cancel = cancelMode0 && UnloadMode == forms::FromControlMenu;
    }
    void Form_KeyPress(qint16& KeyAscii) override
    {
        keys.append(KeyAscii);
        editTextAtKey.append(edit->text());
    }

    void onClick()
    {
        ++depth;
        clicks.append({check->Value(), depth, guard});
        if (guard == 0 && reverseOnTick && check->Value() == 1)
            check->setValue(0); // nested change from inside the handler
        --depth;
    }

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
    void twipsToPixels_data();
    void twipsToPixels();
    void colours_data();
    void colours();
};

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
    forms::FormSlot<ProbeForm> slot;
    QVERIFY(!slot.isLoaded());
    slot->edit->setText(QStringLiteral("2")); // the first touch loads the screen
    QVERIFY(slot.isLoaded());
    QCOMPARE(slot->loads, 1);
    QVERIFY(!slot->isVisible());
    slot.load();
    slot->edit->setText(QStringLiteral("3"));
    QCOMPARE(slot->loads, 1);
    slot.destroyNow();
}

void TestForms::closeBoxAsksWithReasonZero_data()
{
    QTest::addColumn<bool>("fromCloseBox");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("stays");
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
    ProbeForm* form = slot.loadedForm();
    if (fromCloseBox) {
        // Delivered as the window system delivers the close box's request.
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(form, &close);
    } else {
        form->close();
    }
    QCOMPARE(form->modes, QList<int>{mode});
    flushDeletes();
    QCOMPARE(slot.isLoaded(), stays);
    if (stays) {
        QVERIFY(form->isVisible());
        QCOMPARE(form->edit->text(), QStringLiteral("kept"));
        QCOMPARE(ProbeForm::destroyed, destroyedBefore);
        QVERIFY(slot.unload()); // the program's own unload is reason 1
        QCOMPARE(form->modes.last(), int(forms::FromCode));
        flushDeletes();
    }
    QCOMPARE(ProbeForm::destroyed, destroyedBefore + 1);
}

void TestForms::unloadFromInsideOwnHandler()
{
    static forms::FormSlot<ProbeForm> slot;
    slot.show();
    bool handlerFinished = false;
    QString seenAfterUnload;
    ProbeForm* form = slot.loadedForm();
    form->onButton = [&] {
        slot.hide();
        slot.unload();
        // The handler goes on after its own screen was unloaded.
        seenAfterUnload = form->edit->objectName();
        handlerFinished = true;
    };
    form->timer->setInterval(10);
    QTest::mouseClick(form->button, Qt::LeftButton);
    QVERIFY(handlerFinished);
    QCOMPARE(seenAfterUnload, QStringLiteral("Edit"));
    QVERIFY(!slot.isLoaded());
    QVERIFY(!form->timer->isRunning()); // the timer ended with the unload
    const int destroyedBefore = ProbeForm::destroyed;
    flushDeletes();
    QCOMPARE(ProbeForm::destroyed, destroyedBefore + 1);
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
    QCOMPARE(form.size(), QSize(200, 100)); // 3000 x 1500 twips
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(qAbs(form.geometry().center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(form.geometry().center().y() - area.center().y()) <= 1);
    QCOMPARE(form.windowTitle(), QStringLiteral("probe"));
    slot.destroyNow();
}

void TestForms::timerIntervalRestartsWait()
{
    forms::FormTimer timer;
    timer.setInterval(1000);
    QVERIFY(timer.isRunning());
    QThread::msleep(300);
    const int before = timer.remainingTime();
    QVERIFY2(before <= 800, qPrintable(QString::number(before)));
    timer.setInterval(1000);
    QVERIFY(timer.remainingTime() >= 900);
    timer.setEnabled(true); // already enabled: the wait goes on, not restarted
    QVERIFY(timer.remainingTime() >= 800);
}

void TestForms::timerDisabledStaysQuiet()
{
    forms::FormTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &forms::FormTimer::Timer, [&] { ++ticks; });
    timer.setEnabled(false);
    timer.setInterval(5);
    QVERIFY(!timer.isRunning());
    QTest::qWait(50);
    QCOMPARE(ticks, 0);
    timer.setEnabled(true);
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
    QCoreApplication::processEvents();
    QVERIFY2(ticks <= 1, qPrintable(QString::number(ticks)));
}

void TestForms::keyPreviewSeesCharacterFirst_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<bool>("reachesEdit");
    QTest::newRow("digit into the edit box") << "Edit" << QChar(u'1') << true;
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
    QTest::sendKeyEvent(QTest::Click, receiver, Qt::Key_unknown, QString(typed), Qt::NoModifier);
    // Seen once, before the control took it; the control still got it.
    QCOMPARE(form.keys, QList<qint16>{qint16(typed.unicode())});
    QCOMPARE(form.editTextAtKey, QStringList{QString()});
    QCOMPARE(form.edit->text(), reachesEdit ? QString(typed) : QString());
    slot.destroyNow();
}

void TestForms::twipsToPixels_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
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
    QTest::newRow("pale yellow") << quint32(0x00CCFFFF) << QColor(255, 255, 204);
    QTest::newRow("light blue face") << quint32(0x00FFC0C0) << QColor(192, 192, 255);
    QTest::newRow("dark red text") << quint32(0x00000080) << QColor(128, 0, 0);
    QTest::newRow("hint text") << quint32(0x008080FF) << QColor(255, 128, 128);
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
