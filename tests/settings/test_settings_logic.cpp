// Reading the edit boxes and the checks of the apply button, without a window.
#include "settings/ApplyRules.h"
#include "settings/TextValue.h"

#include <QTest>
#include <cmath>

class TestSettingsLogic : public QObject {
    Q_OBJECT
private slots:
    void numericValue_data();
    void numericValue();
    void wholeNumberValue_data();
    void wholeNumberValue();
    void apply_data();
    void apply();
};

void TestSettingsLogic::numericValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // These rows pin down the parse. Blanks, tabs and line feeds are ignored anywhere. Only a
    // leading number counts, and D works like E. An exponent letter without digits is left out, so
    // "4e" gives 4. Text with no leading digit gives 0, and values beyond the double range give
    // ±infinity or 0. Full-width digits are not digits.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("plain") << "7" << 7.0;
    QTest::newRow("trailing letters") << "3a" << 3.0;
    QTest::newRow("fraction") << "2.5" << 2.5;
    QTest::newRow("blank inside") << "1 2" << 12.0;
    QTest::newRow("tab and line feed inside") << "\t1\n2 " << 12.0;
    QTest::newRow("leading zero") << "03" << 3.0;
    QTest::newRow("negative") << "-1" << -1.0;
    QTest::newRow("plus sign") << "+4" << 4.0;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("exponent") << "1e1" << 10.0;
    QTest::newRow("capital D exponent") << "2D1" << 20.0;
    QTest::newRow("exponent without digits stops before it") << "4e" << 4.0;
    QTest::newRow("exponent sign without digits") << "4e+" << 4.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("sign and point") << "-." << 0.0;
    QTest::newRow("letters first") << "a3" << 0.0;
    QTest::newRow("full-width digits are not digits") << "３" << 0.0;
    QTest::newRow("second point ends the number") << "1.2.3" << 1.2;
    QTest::newRow("huge") << "1e400" << qInf();
    QTest::newRow("huge negative") << "-1e400" << -qInf();
    QTest::newRow("tiny") << "1e-400" << 0.0;
    QTest::newRow("beyond 16 bits") << "99999" << 99999.0;
}

void TestSettingsLogic::numericValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(NumericValue(text), value);
}

void TestSettingsLogic::wholeNumberValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("bound");
    // Rounding goes half to even, so 2.5 gives 2, 3.5 gives 4 and −2.5 gives −2. The result is
    // empty when the rounded value falls outside −32768..32767: 32767.5 rounds to the even 32768,
    // which is outside.
    QTest::newRow("halfway down to even") << "2.5" << true << 2 << 2;
    QTest::newRow("halfway up to even") << "3.5" << true << 4 << 4;
    QTest::newRow("negative halfway") << "-2.5" << true << -2 << -2;
    QTest::newRow("nearest") << "3.4" << true << 3 << 3;
    QTest::newRow("leading number only") << "5x" << true << 5 << 5;
    // An empty box parses as 0, which is a valid whole number.
    QTest::newRow("empty") << "" << true << 0 << 0;
    QTest::newRow("largest") << "32767" << true << 32767 << 32767;
    QTest::newRow("smallest") << "-32768" << true << -32768 << -32768;
    // BoundValue always returns a number and clamps an out-of-range value to the nearer qint16
    // limit. Infinity clamps to 32767 and −99999 to −32768.
    QTest::newRow("just beyond") << "32767.5" << false << 0 << 32767;
    QTest::newRow("far beyond") << "99999" << false << 0 << 32767;
    QTest::newRow("far below") << "-99999" << false << 0 << -32768;
    QTest::newRow("infinite") << "1e400" << false << 0 << 32767;
}

void TestSettingsLogic::wholeNumberValue()
{
    QFETCH(QString, text);
    QFETCH(bool, hasValue);
    QFETCH(int, value);
    QFETCH(int, bound);
    const std::optional<qint16> whole = WholeNumberValue(text);
    QCOMPARE(whole.has_value(), hasValue);
    if (hasValue)
        QCOMPARE(int(*whole), value);
    QCOMPARE(int(BoundValue(text)), bound);
}

void TestSettingsLogic::apply_data()
{
    QTest::addColumn<QStringList>("typed"); // first, last, countdown, top row
    QTest::addColumn<QList<int>>("stored"); // RangeFirst, RangeLast, CountdownSteps, TopRowFolderNo
    QTest::addColumn<QString>("topRowName");
    QTest::addColumn<QList<bool>>("accepted"); // range, countdown, top row
    using L = QList<int>;
    using B = QList<bool>;
    // A refused group leaves 0, 9, 5, 2 in its fields and "2" as the top row name. The other
    // groups are judged on their own.
    QTest::newRow("defaults") << QStringList{"0", "9", "5", "2"} << L{0, 9, 5, 2} << "2" << B{true, true, true};
    QTest::newRow("range 0 1") << QStringList{"0", "1", "2", "1"} << L{0, 1, 2, 1} << "1" << B{true, true, true};
    QTest::newRow("range 8 9") << QStringList{"8", "9", "3", "3"} << L{8, 9, 3, 3} << "3" << B{true, true, true};
    // Equal whole-number ends are refused, while 3.2 and 3.4 further down are accepted and stored
    // as 3 and 3. The range check therefore compares the typed values before rounding.
    QTest::newRow("range 3 3 refused") << QStringList{"3", "3", "5", "2"} << L{0, 9, 5, 2} << "2" << B{false, true, true};
    QTest::newRow("range 9 9 refused") << QStringList{"9", "9", "5", "2"} << L{0, 9, 5, 2} << "2" << B{false, true, true};
    QTest::newRow("range 5 2 refused") << QStringList{"5", "2", "5", "2"} << L{0, 9, 5, 2} << "2" << B{false, true, true};
    QTest::newRow("range 0 10 refused") << QStringList{"0", "10", "5", "2"} << L{0, 9, 5, 2} << "2" << B{false, true, true};
    QTest::newRow("range -1 5 refused") << QStringList{"-1", "5", "5", "2"} << L{0, 9, 5, 2} << "2" << B{false, true, true};
    QTest::newRow("empty last refused") << QStringList{"4", "", "5", "2"} << L{0, 9, 5, 2} << "2" << B{false, true, true};
    QTest::newRow("fractional range") << QStringList{"2.5", "3", "5", "2"} << L{2, 3, 5, 2} << "2" << B{true, true, true};
    QTest::newRow("fractional range equal ends") << QStringList{"3.2", "3.4", "5", "2"} << L{3, 3, 5, 2} << "2" << B{true, true, true};
    // 8.5 would round to 8, and 8..9 is accepted above. The refusal shows the check looks at 8.5
    // itself.
    QTest::newRow("8.5 first refused") << QStringList{"8.5", "9", "5", "2"} << L{0, 9, 5, 2} << "2" << B{false, true, true};
    QTest::newRow("empty first counts as 0") << QStringList{"", "4", "5", "2"} << L{0, 4, 5, 2} << "2" << B{true, true, true};
    // Trailing letters are ignored in every box, as NumericValue reads only the leading number.
    QTest::newRow("3a passes as 3") << QStringList{"3a", "7b", "4c", "1d"} << L{3, 7, 4, 1} << "1" << B{true, true, true};
    QTest::newRow("countdown 1 refused") << QStringList{"0", "9", "1", "2"} << L{0, 9, 5, 2} << "2" << B{true, false, true};
    QTest::newRow("countdown 6 refused") << QStringList{"0", "9", "6", "2"} << L{0, 9, 5, 2} << "2" << B{true, false, true};
    QTest::newRow("countdown empty refused") << QStringList{"0", "9", "", "2"} << L{0, 9, 5, 2} << "2" << B{true, false, true};
    QTest::newRow("countdown text refused") << QStringList{"0", "9", "abc", "2"} << L{0, 9, 5, 2} << "2" << B{true, false, true};
    QTest::newRow("countdown 5.5 refused") << QStringList{"0", "9", "5.5", "2"} << L{0, 9, 5, 2} << "2" << B{true, false, true};
    // 4.5 rounds half to even, down to 4.
    QTest::newRow("countdown 4.5 accepted as 4") << QStringList{"0", "9", "4.5", "2"} << L{0, 9, 4, 2} << "2" << B{true, true, true};
    QTest::newRow("top row 0 refused") << QStringList{"0", "9", "5", "0"} << L{0, 9, 5, 2} << "2" << B{true, true, false};
    QTest::newRow("top row 4 refused") << QStringList{"0", "9", "5", "4"} << L{0, 9, 5, 2} << "2" << B{true, true, false};
    QTest::newRow("top row empty refused") << QStringList{"0", "9", "5", ""} << L{0, 9, 5, 2} << "2" << B{true, true, false};
    // The name comes from the parsed number, not the typed text: "03" becomes "3", "1e0" becomes
    // "1" and "2.5" stays "2.5".
    QTest::newRow("top row 03") << QStringList{"0", "9", "5", "03"} << L{0, 9, 5, 3} << "3" << B{true, true, true};
    QTest::newRow("top row 2.5 names img2.5") << QStringList{"0", "9", "5", "2.5"} << L{0, 9, 5, 2} << "2.5" << B{true, true, true};
    QTest::newRow("top row 1e0") << QStringList{"0", "9", "5", "1e0"} << L{0, 9, 5, 1} << "1" << B{true, true, true};
    QTest::newRow("huge numbers refused") << QStringList{"1e400", "99999", "1e400", "-1e400"} << L{0, 9, 5, 2} << "2" << B{false, false, false};
    // Full-width digits parse as 0. A 0..0 range, a countdown of 0 and top row 0 all fail their
    // checks.
    QTest::newRow("full-width digits refused") << QStringList{"０", "９", "５", "２"} << L{0, 9, 5, 2} << "2" << B{false, false, false};
    // "-" and "+" give 0..0, "." gives a countdown of 0, and "-." gives top row 0, so all three
    // groups are refused.
    QTest::newRow("lone signs") << QStringList{"-", "+", ".", "-."} << L{0, 9, 5, 2} << "2" << B{false, false, false};
    // The number 2 is parsed from the text, so "/../../etc" never reaches the folder name.
    QTest::newRow("path characters stay out of the folder name") << QStringList{"0", "9", "5", "2/../../etc"} << L{0, 9, 5, 2} << "2" << B{true, true, true};
}

void TestSettingsLogic::apply()
{
    QFETCH(QStringList, typed);
    QFETCH(QList<int>, stored);
    QFETCH(QString, topRowName);
    QFETCH(QList<bool>, accepted);
    const AppliedSettings out = CheckSettings({typed[0], typed[1], typed[2], typed[3]});
    QCOMPARE((QList<int>{out.rangeFirst, out.rangeLast, out.countdownSteps, out.topRowFolderNo}), stored);
    QCOMPARE(out.topRowName, topRowName);
    QCOMPARE((QList<bool>{out.rangeAccepted, out.countdownAccepted, out.topRowAccepted}), accepted);
    // Whatever was typed, what is stored stays within the bounds the checks test.
    QVERIFY(out.rangeFirst >= 0 && out.rangeFirst <= out.rangeLast && out.rangeLast <= 9);
    QVERIFY(out.countdownSteps >= 2 && out.countdownSteps <= 5);
    QVERIFY(out.topRowFolderNo >= 1 && out.topRowFolderNo <= 3);
}

QTEST_APPLESS_MAIN(TestSettingsLogic)
#include "test_settings_logic.moc"
