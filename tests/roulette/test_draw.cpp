// The draw of the target: its arithmetic at the edges, erased pictures,
// fresh values on every re-seed, and fairness.
#include "ScriptedRandom.h"
#include "roulette/Draw.h"

#include <QSet>
#include <QTest>
#include <cmath>

class TestDraw : public QObject {
    Q_OBJECT
private slots:
    void drawIndex_data();
    void drawIndex();
    void erasedPicturesAreDrawnAgain();
    void everyPassReseeds();
    void allErasedDoesNotHang();
    void frozenClockStillGivesFreshValues();
    void valuesHaveFullResolution();
    void fairOverManyDraws_data();
    void fairOverManyDraws();
};

void TestDraw::drawIndex_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("index");
    // The largest float below 1, since a float keeps 24 significant bits; it is the highest value
    // a draw can produce.
    const float justBelowOne = 1.0f - 0x1p-24f;
    QTest::newRow("r 0 gives the first") << 0 << 9 << 0.0f << 0;
    QTest::newRow("r just below 1 gives the last") << 0 << 9 << justBelowOne << 9;
    // Adding in float would go wrong here: 8 + 2 × (1 − 2^-24) is 10 − 2^-23, which a float cannot
    // hold and rounds up to 10, one past the last picture.
    QTest::newRow("8..9 just below 1 stays 9 (a float sum would give 10)") << 8 << 9 << justBelowOne << 9;
    // 8 + floor(0.5 × 2) = 9, so the upper half of r belongs to the last picture.
    QTest::newRow("8..9 half") << 8 << 9 << 0.5f << 9;
    QTest::newRow("one picture") << 4 << 4 << justBelowOne << 4;
    // Five pictures, so 0.4 × 5 = 2 lands exactly on the lower edge of the third bucket: 3 + 2 =
    // 5.
    QTest::newRow("3..7 edge of a bucket") << 3 << 7 << 0.4f << 5;
    // Nine pictures: 1 + 9 × (1 − 2^-24) lies just below 10, and the result must still floor to 9.
    QTest::newRow("1..9 just below 1") << 1 << 9 << justBelowOne << 9;
}

void TestDraw::drawIndex()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(float, r);
    QFETCH(int, index);
    // DrawIndex takes qint16 bounds and a float r in [0, 1), and returns the index.
    QCOMPARE(int(DrawIndex(qint16(first), qint16(last), r)), index);
}

void TestDraw::erasedPicturesAreDrawnAgain()
{
    ScriptedRandom random;
    // Traced against 0..9: 0.05 gives 0, 0.15 gives 1 and 0.25 gives 2, all erased. Then 0.95
    // gives 9, which is kept. That makes four passes, and each pass reseeds once.
    random.values = {0.05f, 0.15f, 0.25f, 0.95f};
    const QSet<qint16> erased = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const qint16 target = DrawTarget(0, 9, random, [&](qint16 i) { return erased.contains(i); });
    QCOMPARE(target, qint16(9));
    QCOMPARE(random.reseeds, 4);
}

void TestDraw::everyPassReseeds()
{
    ScriptedRandom random;
    random.values = {0.5f};
    // Range 2..5 holds 4 pictures: 2 + floor(0.5 × 4) = 4. Nothing is erased, so one pass and one
    // reseed are enough.
    QCOMPARE(DrawTarget(2, 5, random, [](qint16) { return false; }), qint16(4));
    QCOMPARE(random.reseeds, 1);
}

void TestDraw::allErasedDoesNotHang()
{
    ScriptedRandom random;
    random.values = {0.5f};
    // 5 is 0 + floor(0.5 × 10). The draw ends on an erased index instead of retrying without end.
    QCOMPARE(DrawTarget(0, 9, random, [](qint16) { return true; }), qint16(5));
}

void TestDraw::frozenClockStillGivesFreshValues()
{
    // The clock never moves. More than 990 distinct values from 1000 reseeds therefore means each
    // reseed mixes in something besides the clock reading.
    ClockRandom random([] { return qint64(123456789); });
    QSet<float> seen;
    for (int i = 0; i < 1000; ++i) {
        random.reseedFromClock();
        seen.insert(random.next());
    }
    QVERIFY2(seen.size() > 990, qPrintable(QString::number(seen.size())));
}

void TestDraw::valuesHaveFullResolution()
{
    qint64 now = 0;
    // This clock returns 0, 1, 2, … and advances by one on each call.
    ClockRandom random([&] { return now++; });
    bool oddSeen = false;
    for (int i = 0; i < 2000; ++i) {
        random.reseedFromClock();
        const float r = random.next();
        QVERIFY(r >= 0.0f && r < 1.0f);
        // Scaling by 2^24 must give a whole number k in 0..2^24 − 1, so r is k / 2^24.
        const double scaled = double(r) * 0x1p24;
        QCOMPARE(scaled, std::floor(scaled)); // a multiple of 2^-24
        oddSeen = oddSeen || (qint64(scaled) & 1);
    }
    QVERIFY(oddSeen); // the lowest of the 24 bits is used too
}

void TestDraw::fairOverManyDraws_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("erased");
    QTest::newRow("0..9") << 0 << 9 << QList<int>{};
    QTest::newRow("0..9 with 3 and 7 erased") << 0 << 9 << QList<int>{3, 7};
    QTest::newRow("2..4") << 2 << 4 << QList<int>{};
}

void TestDraw::fairOverManyDraws()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, erased);
    ClockRandom random; // the program's own source, on the real clock
    const int draws = 60000;
    // Counts are indexed by picture number itself, so every row's range must lie within 0..9.
    QList<int> counts(10, 0);
    for (int i = 0; i < draws; ++i) {
        const qint16 t = DrawTarget(qint16(first), qint16(last), random,
                                    [&](qint16 index) { return erased.contains(index); });
        QVERIFY(t >= first && t <= last);
        QVERIFY(!erased.contains(t));
        ++counts[t];
    }
    // For 0..9 with 3 and 7 erased: 10 − 2 = 8 kinds, so each is expected 60000 / 8 = 7500 times.
    // For 2..4 it is 3 kinds, 20000 each.
    const int kinds = last - first + 1 - int(erased.size());
    const double expected = double(draws) / kinds;
    double chi2 = 0;
    // Erased indices are skipped, because their count is zero by construction and would inflate
    // the statistic.
    for (int i = first; i <= last; ++i)
        if (!erased.contains(i))
            chi2 += std::pow(counts[i] - expected, 2) / expected;
    // At most 9 degrees of freedom; 50 lies far beyond p = 1e-6.
    QVERIFY2(chi2 < 50.0, qPrintable(QStringLiteral("chi-square %1").arg(chi2)));
}

QTEST_APPLESS_MAIN(TestDraw)
#include "test_draw.moc"
