// The real screens with two decoder threads: files that change under a spin
// show at their own tick, a Stop never shows what was decoded before it, an
// unload in the middle of a decode leaves nothing running, and screen loads
// read each file once and fill every box with its own picture.
#include "GameSession.h"
#include "LetGoOnceBegun.h"
#include "app/PictureCounts.h"

#include <QSemaphore>
#include <QTest>

#include <atomic>

using namespace Module1;

namespace {

constexpr int Workers = 2;

// The game's loader, noting each read with the tick under way, and able to
// hold the first read of one file (after reading it) until let go.
struct WatchedLoader {
    struct Read {
        QString path;
        int tick;
    };
    GameSession& game;
    QMutex mutex;
    QList<Read> reads;
    std::atomic<int> tick{0};
    std::atomic<int> running{0};
    QString held;
    std::atomic<bool> holding{false};
    QSemaphore entered, release;

    explicit WatchedLoader(GameSession& g)
        : game(g)
    {
        SetPictureLoader([this](const QString& path, QSize size) {
            ++running;
            const QString relative = QDir(game.folder.path()).relativeFilePath(path);
            QImage picture = LoadPictureFile(path, size);
            {
                QMutexLocker lock(&mutex);
                reads.append({relative, tick.load()});
            }
            if (holding.load() && relative == held && holding.exchange(false)) {
                entered.release();
                release.acquire();
            }
            --running;
            return picture;
        });
    }
    ~WatchedLoader()
    {
        // Decodes ahead may still be queued or under way (a countdown's first
        // picture): they end, with this object still whole, before it goes.
        release.release(100);
        DecodePool::setSharedThreads(Workers);
        SetPictureLoader({});
    }
    // The next read of `relative` waits, once read, until let go.
    void holdNextRead(const QString& relative)
    {
        held = relative;
        holding = true;
    }
    QStringList paths()
    {
        QMutexLocker lock(&mutex);
        QStringList all;
        for (const Read& r : reads)
            all << r.path;
        return all;
    }
};

QString shown(const PictureHolder& box)
{
    return GameFolder::identify(box.picture());
}

} // namespace

class TestDecodeAheadScreens : public QObject {
    Q_OBJECT
private slots:
    void filesChangingUnderTheSpin_data();
    void filesChangingUnderTheSpin();
    void stopNeverShowsWhatWasDecodedBefore();
    void unloadInTheMiddleOfADecode_data();
    void unloadInTheMiddleOfADecode();
    void screenLoadsReadEachFileOnce();
};

void TestDecodeAheadScreens::filesChangingUnderTheSpin_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("then");
    QTest::newRow("replaced") << "replaced" << "img3/n9";
    QTest::newRow("removed") << "removed" << "fallback";
    QTest::newRow("a folder in its place") << "folder" << "fallback";
    QTest::newRow("not a picture") << "garbage" << "fallback";
}

void TestDecodeAheadScreens::filesChangingUnderTheSpin()
{
    // n4 changes between the first and the second tick; two decodes ahead,
    // it is first read after the third tick, and shows at the fifth.
    QFETCH(QString, change);
    QFETCH(QString, then);
    GameSession game(Workers);
    WatchedLoader loader(game);
    game.click(game.menu().Command1);
    SlotForm& slot = game.slot();
    QCOMPARE(slot.aheadDepth(), Workers);
    {
        QMutexLocker lock(&loader.mutex);
        loader.reads.clear();
    }
    slot.Command1_Click();
    const QString file = game.folder.file("img1/n4.jpg");
    for (int tick = 1; tick <= 25; ++tick) {
        if (tick == 2) {
            if (change == "replaced") {
                game.folder.write("img1/n4.jpg", GameFolder::colour(3, 9));
            } else {
                QVERIFY(QFile::remove(file));
                if (change == "folder")
                    QVERIFY(QDir().mkdir(file));
                else if (change == "garbage")
                    QVERIFY(QFile(file).open(QIODevice::WriteOnly) && QFile(file).resize(4096));
            }
        }
        loader.tick = tick;
        slot.Timer1_Timer();
        const int index = (tick - 1) % PicturesPerFolder;
        QCOMPARE(shown(*slot.Image1), index == 4 ? then : QStringLiteral("img1/n%1").arg(index));
        QCOMPARE(SpinIndex, qint16(tick % PicturesPerFolder));
    }
    loader.tick = 26; // reads from here on are the countdown's
    slot.Command2_Click();
    // Every read of the spin served the display of its file no more than two
    // ticks after it, and no display read its file twice.
    QMutexLocker lock(&loader.mutex);
    int spinReads = 0;
    for (const WatchedLoader::Read& r : std::as_const(loader.reads)) {
        if (!r.path.startsWith(QLatin1String("img1/")) || r.tick > 25)
            continue;
        ++spinReads;
        const int index = r.path.mid(6).section(QLatin1Char('.'), 0, 0).toInt(); // img1/n<index>.jpg
        bool served = false;
        for (int t = r.tick; t <= r.tick + Workers && t <= 25 + Workers; ++t)
            served = served || (t - 1) % PicturesPerFolder == index;
        QVERIFY2(served, qPrintable(QStringLiteral("%1 read at tick %2").arg(r.path).arg(r.tick)));
    }
    QVERIFY(spinReads <= 25 + Workers);
}

void TestDecodeAheadScreens::stopNeverShowsWhatWasDecodedBefore()
{
    // n1 is read ahead during the spin and that decode is still under way
    // when the player stops; n1 and n2 then change on disk. The countdown
    // starts at n1 and must show the new files.
    GameSession game(Workers);
    WatchedLoader loader(game);
    game.click(game.menu().Command1);
    SlotForm& slot = game.slot();
    loader.holdNextRead(QStringLiteral("img1/n1.jpg"));
    slot.Command1_Click();
    loader.entered.acquire(); // the old n1 is read and its decode not finished
    slot.Timer1_Timer();
    QCOMPARE(shown(*slot.Image1), QStringLiteral("img1/n0"));
    game.folder.write("img1/n1.jpg", GameFolder::colour(3, 8));
    game.folder.write("img1/n2.jpg", GameFolder::colour(3, 9));
    TargetIndex = 5; // five beats from n1
    slot.Command2_Click();
    loader.release.release();
    const QStringList expected = {"img3/n8", "img3/n9", "img1/n3", "img1/n4", "img1/n5"};
    for (const QString& picture : expected) {
        slot.Timer1_Timer();
        QCOMPARE(shown(*slot.Image1), picture);
    }
    QCOMPARE(slot.play().PlayState, qint16(Idle));
    QCOMPARE(loader.paths().filter("img1/n1.jpg").size(), 3); // thumbnail, ahead (dropped), countdown
}

void TestDecodeAheadScreens::unloadInTheMiddleOfADecode_data()
{
    QTest::addColumn<bool>("toMenu");
    QTest::newRow("おしまい") << true;
    QTest::newRow("設定") << false;
}

void TestDecodeAheadScreens::unloadInTheMiddleOfADecode()
{
    QFETCH(bool, toMenu);
    GameSession game(Workers);
    WatchedLoader loader(game);
    game.click(game.menu().Command1);
    QPointer<SlotForm> slot = &game.slot();
    loader.holdNextRead(QStringLiteral("img1/n1.jpg"));
    slot->Command1_Click();
    loader.entered.acquire();
    // The decode is let go only once the unload has begun: an unload that
    // did not wait for it would return while it still runs.
    LetGoOnceBegun letGo(loader.release);
    letGo.begin(); // the unload
    QTest::mouseClick(toMenu ? slot->Command3 : slot->Command4, Qt::LeftButton);
    const int runningAfter = loader.running.load();
    letGo.join();
    QCOMPARE(runningAfter, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(slot.isNull());
    QCOMPARE(game.visibleScreens(), QStringList{toMenu ? "メニュー" : "設定"});
    QCoreApplication::processEvents();
    QCOMPARE(loader.running.load(), 0);
}

void TestDecodeAheadScreens::screenLoadsReadEachFileOnce()
{
    GameSession game(Workers);
    // Start-up: the settings screen's own load (picture 0) comes first, then
    // the menu's previews.
    QCOMPARE(game.loads.value(0), QStringLiteral("img1/n0.jpg"));
    QStringList menu = game.loads.mid(1);
    menu.sort();
    QStringList previews;
    for (int i = 0; i < PicturesPerFolder; ++i)
        previews << QStringLiteral("img1/n%1.jpg").arg(i);
    previews.sort();
    QCOMPARE(menu, previews);
    for (int i = 0; i < PicturesPerFolder; ++i) {
        QCOMPARE(shown(game.settings().Image1(i)), QStringLiteral("img1/n%1").arg(i));
        QCOMPARE(game.settings().Check1(i).Value(), 0);
    }

    game.folder.remove("img2/n6.jpg");
    game.loads.clear();
    game.click(game.menu().Command1);
    SlotForm& slot = game.slot();
    QStringList entry = game.loads;
    entry.sort();
    QStringList expected = {"img/n.jpg", "img/n.jpg"}; // the large picture, and n6's stand-by
    for (int i = 0; i < PicturesPerFolder; ++i)
        expected << QStringLiteral("img1/n%1.jpg").arg(i) << QStringLiteral("img2/n%1.jpg").arg(i);
    expected.sort();
    QCOMPARE(entry, expected);
    for (int i = 0; i < PicturesPerFolder; ++i) {
        QCOMPARE(shown(slot.Image2(i)), QStringLiteral("img1/n%1").arg(i));
        QCOMPARE(shown(slot.Image5(i)), i == 6 ? QStringLiteral("fallback") : QStringLiteral("img2/n%1").arg(i));
    }
}

QTEST_MAIN(TestDecodeAheadScreens)
#include "test_decode_ahead_screens.moc"
