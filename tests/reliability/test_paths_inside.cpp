// Whatever is typed into the settings boxes, every picture file the program
// asks for lies below its own folder: after apply, the folder buttons, the
// slot screen's load and a whole play, each path the loader was handed is
// checked.
#include "GameSession.h"
#include "PlayToEnd.h"
#include "app/PictureCounts.h"

#include <QRegularExpression>
#include <QTest>

using namespace Module1;

// Types each text into the settings boxes, then drives apply, folder buttons, slot load, a play
// and previews. It records every path handed to the picture loader.
class TestPathsInside : public QObject {
    Q_OBJECT
private slots:
    void typedTexts_data();
    void typedTexts();
};

void TestPathsInside::typedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boxes"); // bit i: Text1(i) gets the text
    // `all` sets bits 0–3, so all four boxes get the text; `topRow` sets bit 3 only, so only
    // Text1(3) does.
    const int all = 0xF;
    const int topRow = 1 << 3;
    const struct {
        const char* name;
        QString text;
    } texts[] = {
        {"parent folder", QStringLiteral("../")},
        {"absolute folder", QStringLiteral("/etc")},
        {"number then parents", QStringLiteral("2/../../x")},
        {"backslash parents", QStringLiteral("2\\..\\..\\x")},
        {"huge", QStringLiteral("1e400")},
        {"huge negative", QStringLiteral("-1e400")},
        {"escaped NUL", QStringLiteral("%00")},
        {"real NUL", QStringLiteral("2") + QChar(0) + QStringLiteral("/../../x")},
        {"very long", QString(100000, QLatin1Char('9'))},
        {"very long fraction", QStringLiteral("2.") + QString(5000, QLatin1Char('5'))},
        {"home", QStringLiteral("~")},
        {"negative", QStringLiteral("-1")},
        {"half", QStringLiteral("2.5")},
        {"just below three", QStringLiteral("2.9999999999999999")},
        {"just above one", QStringLiteral("1.0000000000000002")},
        {"just above three", QStringLiteral("3.0000000001")},
        {"exponent", QStringLiteral("2e0")},
        {"D exponent", QStringLiteral("0.2D1")},
        {"tiny", QStringLiteral("1e-400")},
        {"minus zero", QStringLiteral("-0")},
        {"NaN", QStringLiteral("NaN")},
        {"full-width", QStringLiteral("２")},
        {"trailing separator", QStringLiteral("2/")},
        {"blanks inside", QStringLiteral(" 2 \t")},
        {"folder name", QStringLiteral("img2")},
        {"16-bit overflow", QStringLiteral("65538")},
    };
    // Each text yields two rows, one per box mask.
    for (const auto& t : texts) {
        QTest::newRow(qPrintable(QStringLiteral("%1, every box").arg(QLatin1String(t.name)))) << t.text << all;
        QTest::newRow(qPrintable(QStringLiteral("%1, top-row box").arg(QLatin1String(t.name)))) << t.text << topRow;
    }
}

void TestPathsInside::typedTexts()
{
    QFETCH(QString, text);
    QFETCH(int, boxes);
    GameSession game;
    QStringList asked;
    // The loader records the path, then loads as usual, so the screens behave as in a real run.
    SetPictureLoader([&asked](const QString& path, QSize size) {
        asked << path;
        return LoadPictureFile(path, size);
    });

    game.click(game.menu().Command3);
    SettingsForm& settings = game.settings();
    for (int i = 0; i < 4; ++i)
        if (boxes & (1 << i))
            settings.Text1(i).setText(text);
    // Applies the typed values before the folder buttons read them.
    game.click(settings.Command3);
    for (int k : {2, 0, 1})
        game.click(&settings.Command2(k));
    game.click(settings.Command1); // back to the slot screen, which loads
    QCOMPARE(game.visibleScreens(), QStringList{QStringLiteral("スロット")});

    SlotForm& slot = game.slot();
    // One round of the range, so every index is loaded at least once.
    playToEnd(slot, RangeLast - RangeFirst + 1);
    QCOMPARE(slot.play().PlayState, qint16(Idle));
    for (int i = 0; i < PicturesPerFolder; ++i) {
        slot.Image2_Click(i);
        slot.Image5_Click(i);
    }
    // Back to settings, apply again and return, so the same texts are also applied from that
    // route.
    game.click(slot.Command4);
    game.click(settings.Command3);
    game.click(settings.Command1);

    // Without this, an empty list would pass every check below.
    QVERIFY(!asked.isEmpty());
    const QString root = QDir::cleanPath(AppDir);
    // AppDir may end in a separator that cleanPath drops, so the check is startsWith rather than
    // equality.
    QVERIFY(!root.isEmpty() && AppDir.startsWith(root));
    // <AppDir>/img<number>/n<index>.jpg, or the stand-by picture <AppDir>/img/n.jpg.
    static const QRegularExpression shape(QStringLiteral("^img([1-9][0-9]*(\\.[0-9]+)?)?/n[0-9]?\\.jpg$"));
    for (const QString& path : std::as_const(asked)) {
        // Checked first, because at a NUL a C string would cut the path short.
        QVERIFY2(!path.contains(QChar(0)), qPrintable(path.left(200)));
        // cleanPath folds "..", so "<root>/img2/../../x" fails here. The appended '/' rejects a
        // sibling such as "<root>x".
        QVERIFY2(QDir::cleanPath(path).startsWith(root + QLatin1Char('/')), qPrintable(path.left(200)));
        QVERIFY2(path.startsWith(AppDir), qPrintable(path.left(200)));
        const QString inside = path.mid(AppDir.size());
        // For example "img2.5/n3.jpg" and "img/n.jpg" match; "img0/n1.jpg" and "img2/sub/n1.jpg"
        // do not.
        QVERIFY2(shape.match(inside).hasMatch(), qPrintable(path.left(200)));
    }
}

QTEST_MAIN(TestPathsInside)
#include "test_paths_inside.moc"
