// A seeded random storm of player input on the real screens (offscreen):
// clicks, keys, preview clicks, settings edits with hostile texts, apply,
// folder buttons, erase ticks (the refusal box is closed when it shows),
// close requests, timer ticks and every move between the screens. After each
// event: exactly one screen shows, the shared variables keep their bounds,
// and the applied range keeps a drawable picture.
#include "GameSession.h"
#include "ModalCloser.h"
#include "RandomPicks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <map>
#include <random>

using namespace Module1;

namespace {

// Texts set whole into a settings box: empty, zero, decimals, numbers just outside the 16-bit
// range, overflowing exponents, path pieces, full-width digits, a NUL, a right-to-left mark, a
// trailing newline, and forms other number parsers accept (hex, D exponents, NaN, inf).
const QStringList HostileTexts = {
    QString(), QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("8.5"), QStringLiteral("1e400"),
    QStringLiteral("-1e400"), QStringLiteral("1e-400"), QStringLiteral("%00"), QStringLiteral("../"), QStringLiteral("/etc"),
    QStringLiteral("2/../../x"), QStringLiteral("３"), QString(3000, QLatin1Char('9')), QStringLiteral("1 2"),
    QStringLiteral("-0"), QStringLiteral("2.5"), QStringLiteral("3.4999"), QStringLiteral("+3"), QStringLiteral(".5"),
    QStringLiteral("1D1"), QStringLiteral("\t"), QStringLiteral("NaN"), QStringLiteral("inf"), QStringLiteral("0x10"),
    QStringLiteral("&H10"), QString(QChar(0)), QStringLiteral("\u202E9"), QStringLiteral("2\n"), QStringLiteral("32768"),
    QStringLiteral("-32769"), QStringLiteral("1.5"), QStringLiteral("2.9999999999999999"),
};

} // namespace

// Every choice goes through RandomPicks (rng, pick, chance), so one seed replays the same storm.
class TestStorm : public QObject, private RandomPicks {
    Q_OBJECT
private slots:
    void storm_data();
    void storm();

private:
    // Half the time one of HostileTexts, otherwise zero to eight characters drawn from a mixed
    // pool.
    QString randomText();
    // The widgets a player could click on the screen that shows.
    QList<QWidget*> clickable();
    // The first of menu, settings and slot that is loaded and visible, checked in that order;
    // nullptr when none shows.
    QWidget* visibleScreen();
};

QString TestStorm::randomText()
{
    if (chance(0.5))
        return HostileTexts[pick(0, int(HostileTexts.size()) - 1)];
    // Digits, signs, exponent letters, separators, slashes, a percent sign and full-width
    // characters, so random mixes reach the parser beyond the fixed list.
    static const QString pool = QStringLiteral("0123456789.-+eEdD \t/\\%a３ｅ");
    QString text;
    // n can be 0, which yields an empty text.
    for (int n = pick(0, 8); n > 0; --n)
        text += pool[pick(0, int(pool.size()) - 1)];
    return text;
}

QWidget* TestStorm::visibleScreen()
{
    // loadedForm is only asked for after isLoaded is true.
    if (Screens::menu().isLoaded() && Screens::menu().loadedForm()->isVisible())
        return Screens::menu().loadedForm();
    if (Screens::settings().isLoaded() && Screens::settings().loadedForm()->isVisible())
        return Screens::settings().loadedForm();
    if (Screens::slot().isLoaded() && Screens::slot().loadedForm()->isVisible())
        return Screens::slot().loadedForm();
    return nullptr;
}

QList<QWidget*> TestStorm::clickable()
{
    QList<QWidget*> out;
    QWidget* screen = visibleScreen();
    if (!screen)
        return out;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        // Hidden or disabled widgets are skipped, as a player could not click them.
        if (!w->isVisible() || !w->isEnabled())
            continue;
        // 終了 ends the process: everything else on the menu is fair game.
        if (Screens::menu().isLoaded() && w == Screens::menu().loadedForm()->Command2)
            continue;
        // Only buttons, check boxes and picture boxes; text boxes are reached through the settings
        // edit branch instead.
        if (qobject_cast<forms::CommandButton*>(w) || qobject_cast<forms::CheckBox*>(w) || qobject_cast<forms::PictureBox*>(w))
            out << w;
    }
    return out;
}

void TestStorm::storm_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("events");
    QTest::newRow("seed 1") << 1u << 4000;
    QTest::newRow("seed 2026") << 2026u << 4000;
}

void TestStorm::storm()
{
    QFETCH(quint32, seed);
    QFETCH(int, events);
    // Seeded first, so every pick below repeats for the same seed.
    rng.seed(seed);
    GameSession game;
    // ModalCloser counts in seen each box it closes, and that count ends the summary.
    ModalSeen seen;
    ModalCloser closer(seen);
    // A std::map, so the summary lists kinds in name order.
    std::map<QString, int> counts;

    for (int e = 0; e < events; ++e) {
        QWidget* screen = visibleScreen();
        QVERIFY(screen);
        const bool onSlot = screen == Screens::slot().loadedForm();
        const bool onSettings = screen == Screens::settings().loadedForm();
        QString kind;
        // The bands fall through by screen: on the menu a roll of 40 fails the slot and settings
        // tests and becomes a key, and on the slot screen a roll of 60 also becomes a key.
        const int roll = pick(0, 99);
        if (roll < 30) {
            const QList<QWidget*> targets = clickable();
            // Every screen must offer at least one clickable widget, or the storm stops here.
            QVERIFY(!targets.isEmpty());
            QWidget* w = targets[pick(0, int(targets.size()) - 1)];
            kind = qobject_cast<forms::CheckBox*>(w) ? QStringLiteral("erase tick")
                   : qobject_cast<forms::PictureBox*>(w) ? QStringLiteral("picture click")
                                                         : QStringLiteral("button click");
            game.click(w);
        } else if (roll < 55 && onSlot) {
            kind = QStringLiteral("timer tick");
            SlotForm& slot = game.slot();
            // Ticks mostly while the timer runs; one in ten draws ticks even when it is stopped.
            if (slot.Timer1->Enabled() || chance(0.1))
                slot.Timer1_Timer();
        } else if (roll < 70 && onSettings) {
            kind = QStringLiteral("settings edit");
            SettingsForm& s = game.settings();
            forms::TextBox& box = s.Text1(pick(0, 3));
            const QString text = randomText();
            // Short texts are sometimes typed key by key so per-key handling runs; longer ones,
            // such as the 3000-character text, are always set in one go.
            if (chance(0.3) && text.size() < 20) {
                box.clear();
                for (QChar c : text)
                    game.type(&box, c);
            } else {
                box.setText(text);
            }
            if (chance(0.5)) {
                kind = QStringLiteral("settings edit and apply");
                game.click(s.Command3);
            }
        } else if (roll < 74 && onSettings) {
            // A player ticking every visible erase box of the applied range in
            // turn, until the last one is refused.
            kind = QStringLiteral("erase everything");
            SettingsForm& s = game.settings();
            // Stops ticking once the refusal has left a box unticked; the drawable check below
            // then confirms one picture of the range survived.
            for (int i = RangeFirst; i <= RangeLast; ++i)
                if (s.Check1(i).isVisible() && s.Check1(i).Value() == 0)
                    game.click(&s.Check1(i));
        } else if (roll < 90) {
            kind = QStringLiteral("key");
            // Start, stop and both keys repeat to weight them; nine keys in ten come from here,
            // the rest from scripts and full-width forms.
            static const QString keys = QStringLiteral("1231231x 0\r");
            static const QString others = QStringLiteral("aZ!~あア漢１２３ｘ\u00e9\u202e");
            const QChar c = chance(0.9) ? keys[pick(0, int(keys.size()) - 1)] : others[pick(0, int(others.size()) - 1)];
            // Keys go to the focused widget, or to the screen itself when nothing has focus.
            QWidget* target = screen->focusWidget() ? screen->focusWidget() : screen;
            game.type(target, c);
        } else if (roll < 95) {
            // The close box, as the window system delivers it.
            kind = QStringLiteral("close box");
            QCloseEvent close;
            // Marked spontaneous so the screen sees event->spontaneous() true, as for a real close
            // box.
            QSpontaneKeyEvent::setSpontaneous(&close);
            qApp->notify(screen, &close);
            // Deferred deletes are flushed so a screen removed with deleteLater is gone before the
            // check.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The close box must leave the same screen showing.
            QCOMPARE(visibleScreen(), screen);
        } else {
            kind = QStringLiteral("event loop turn");
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ++counts[kind];

        const QString where = QStringLiteral("event %1 (%2)").arg(e).arg(kind);
        // Every event, whatever its kind, must end with exactly one screen shown.
        QVERIFY2(game.visibleScreens().size() == 1, qPrintable(where + QStringLiteral(": screens shown: ") + game.visibleScreens().join(u',')));
        QVERIFY2(RangeFirst >= 0 && RangeFirst <= 8, qPrintable(where));
        QVERIFY2(RangeLast >= 1 && RangeLast <= 9, qPrintable(where));
        QVERIFY2(RangeFirst <= RangeLast, qPrintable(where));
        QVERIFY2(CountdownSteps >= 2 && CountdownSteps <= 5, qPrintable(where));
        QVERIFY2(TopRowFolderNo >= 1 && TopRowFolderNo <= 3, qPrintable(where));
        QVERIFY2(PictureDir.startsWith(AppDir) && TopRowDir.startsWith(AppDir), qPrintable(where));
        // CheckGuard must be back at 0 once each event has finished.
        QVERIFY2(CheckGuard == 0, qPrintable(where));
        bool drawable = false;
        // A Value of 0 marks a picture that is not erased; at least one must remain in the applied
        // range.
        for (int i = RangeFirst; i <= RangeLast; ++i)
            drawable = drawable || game.settings().Check1(i).Value() == 0;
        QVERIFY2(drawable, qPrintable(where + QStringLiteral(": every picture of the range erased")));
        // Play state is checked only while the slot screen is loaded and visible.
        if (Screens::slot().isLoaded() && Screens::slot().loadedForm()->isVisible()) {
            SlotForm& slot = game.slot();
            QVERIFY2(SpinIndex >= RangeFirst && SpinIndex <= RangeLast, qPrintable(where));
            QVERIFY2(slot.play().PlayState >= Idle && slot.play().PlayState <= CountingDown, qPrintable(where));
            // The timer runs exactly while a play is under way, in both directions.
            QVERIFY2((slot.play().PlayState != Idle) == slot.Timer1->Enabled(), qPrintable(where));
            // A drawn target must lie in the range and must not be erased.
            if (slot.play().PlayState != Idle)
                QVERIFY2(TargetIndex >= RangeFirst && TargetIndex <= RangeLast && game.settings().Check1(TargetIndex).Value() == 0,
                         qPrintable(where));
        }
    }
    QString summary;
    for (const auto& [kind, n] : counts)
        summary += QStringLiteral("%1 %2, ").arg(n).arg(kind);
    qInfo("seed %u: %d events: %s%d refusal boxes closed", seed, events, qPrintable(summary), seen.count);
}

QTEST_MAIN(TestStorm)
#include "test_storm.moc"
