// The decoder pool and pictures decoded ahead, on real worker threads:
// boxes filled in order whatever order the decodes end in, one decode for
// one display, stale decodes never shown, nothing running after a drop, a
// stop or the end of a PicturesAhead.
#include "FakePictureHolder.h"
#include "LetGoOnceBegun.h"
#include "media/DecodePool.h"
#include "media/PicturesAhead.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// A loader whose pictures name their path and the how-manieth read they were;
// a path can be held back until the test lets it go.
struct ThreadedLoader {
    QMutex mutex;
    QStringList reads;
    QString heldPath;
    QSemaphore entered, release, finished;
    std::atomic<int> running{0};

    ThreadedLoader()
    {
        SetPictureLoader([this](const QString& path, QSize size) {
            ++running;
            int serial;
            {
                QMutexLocker lock(&mutex);
                reads << path;
                serial = int(reads.size());
            }
            if (path == heldPath) {
                entered.release();
                release.acquire();
            }
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            image.setText(QStringLiteral("path"), path);
            image.setText(QStringLiteral("read"), QString::number(serial));
            --running;
            finished.release();
            return path.contains(QLatin1String("missing")) ? QImage() : image;
        });
    }
    ~ThreadedLoader()
    {
        release.release(100); // never leave a worker waiting on a failed test
        SetPictureLoader({});
    }
    int readsOf(const QString& path)
    {
        QMutexLocker lock(&mutex);
        return int(reads.count(path));
    }
};

QString pathOf(const PictureHolder& box)
{
    return box.picture().text(QStringLiteral("path"));
}

// A box that notes, into a shared log, every time it gets a picture.
struct LoggingBox final : PictureHolder {
    LoggingBox(QString name, QStringList& log) : name(std::move(name)), log(log) {}
    QSize decodeSize() const override { return {4, 4}; }
    void setPicture(const QImage& p) override { picture_ = p; log << name; }
    void clearPicture() override { picture_ = QImage(); }
    QImage picture() const override { return picture_; }
    QString name;
    QStringList& log;
    QImage picture_;
};

} // namespace

class TestDecodeAhead : public QObject {
    Q_OBJECT
private slots:
    void init() { DecodePool::setSharedThreads(2); }
    void cleanup() { DecodePool::setSharedThreads(DecodePool::MachineCores); }

    void boxesFilledInOrderWhateverEndsFirst();
    void oneDecodeServesOneDisplay();
    void anotherFileDropsWhatWasDecoded_data();
    void anotherFileDropsWhatWasDecoded();
    void planKeepsOnlyWhatStillComes();
    void decodeBegunBeforeItsBoxServesOneBox();
    void failedDecodeFallsBackAtItsDisplay();
    void endingWaitsForTheDecodeUnderWay();
    void stoppedPoolStartsNothing();
    void noWorkersReadsWherePut();
};

void TestDecodeAhead::boxesFilledInOrderWhateverEndsFirst()
{
    // The first file is held until the other nine are decoded, so the
    // decodes end in the order 1..9, 0; each box still gets its own picture,
    // in the order the boxes are filled, and no file is read twice.
    ThreadedLoader loader;
    loader.heldPath = QStringLiteral("/p/n0.jpg");
    QStringList filled;
    std::vector<std::unique_ptr<LoggingBox>> boxes;
    for (int i = 0; i < 10; ++i)
        boxes.push_back(std::make_unique<LoggingBox>(QString::number(i), filled));
    {
        PicturesAhead ahead;
        for (int i = 0; i < 10; ++i)
            ahead.expect(*boxes[size_t(i)], QStringLiteral("/p/n%1.jpg").arg(i));
        loader.entered.acquire();
        loader.finished.acquire(9);
        QCOMPARE(loader.running.load(), 1);
        loader.release.release();
        for (int i = 0; i < 10; ++i)
            QVERIFY(PutPicture(*boxes[size_t(i)], QStringLiteral("/p/n%1.jpg").arg(i)));
    }
    QCOMPARE(filled, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    for (int i = 0; i < 10; ++i)
        QCOMPARE(pathOf(*boxes[size_t(i)]), QStringLiteral("/p/n%1.jpg").arg(i));
    QCOMPARE(loader.reads.size(), 10);
}

void TestDecodeAhead::oneDecodeServesOneDisplay()
{
    ThreadedLoader loader;
    FakePictureHolder box({4, 4});
    {
        PicturesAhead ahead;
        ahead.expect(box, QStringLiteral("/p/a.jpg"));
        ahead.expect(box, QStringLiteral("/p/a.jpg"));
        QVERIFY(PutPicture(box, QStringLiteral("/p/a.jpg")));
        QVERIFY(PutPicture(box, QStringLiteral("/p/a.jpg")));
        QCOMPARE(loader.readsOf(QStringLiteral("/p/a.jpg")), 2);
        // Nothing left ahead: a third display reads the file itself.
        QVERIFY(PutPicture(box, QStringLiteral("/p/a.jpg")));
        QCOMPARE(loader.readsOf(QStringLiteral("/p/a.jpg")), 3);
        QCOMPARE(box.picture().text(QStringLiteral("read")), QStringLiteral("3"));
    }
    QCOMPARE(loader.running.load(), 0);
}

void TestDecodeAhead::anotherFileDropsWhatWasDecoded_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QSize>("size");
    QTest::newRow("another file") << "/p/b.jpg" << QSize(4, 4);
    QTest::newRow("another size") << "/p/a.jpg" << QSize(8, 8);
}

void TestDecodeAhead::anotherFileDropsWhatWasDecoded()
{
    // A box resized or asked for another file than planned: what was decoded
    // ahead for it is never shown, neither now nor at a later display.
    QFETCH(QString, asked);
    QFETCH(QSize, size);
    ThreadedLoader loader;
    FakePictureHolder box({4, 4});
    PicturesAhead ahead;
    ahead.expect(box, QStringLiteral("/p/a.jpg"));
    ahead.expect(box, QStringLiteral("/p/b.jpg"));
    loader.finished.acquire(2);
    // The display PutPicture would make of `asked` at `size` in this box.
    QCOMPARE(PicturesAhead::take(box, asked, size), std::nullopt);
    // The second planned decode went with the first: this display reads anew.
    QVERIFY(PutPicture(box, QStringLiteral("/p/b.jpg")));
    QCOMPARE(box.picture().text(QStringLiteral("read")), QStringLiteral("3"));
}

void TestDecodeAhead::planKeepsOnlyWhatStillComes()
{
    ThreadedLoader loader;
    FakePictureHolder box({4, 4});
    PicturesAhead ahead;
    ahead.plan(box, {"/p/1.jpg", "/p/2.jpg"});
    loader.finished.acquire(2);
    QVERIFY(PutPicture(box, QStringLiteral("/p/1.jpg")));
    ahead.plan(box, {"/p/2.jpg", "/p/3.jpg"}); // 2 is kept, 3 queued
    loader.finished.acquire(1);
    QVERIFY(PutPicture(box, QStringLiteral("/p/2.jpg")));
    QCOMPARE(loader.readsOf(QStringLiteral("/p/1.jpg")), 1);
    QCOMPARE(loader.readsOf(QStringLiteral("/p/2.jpg")), 1); // served by its decode ahead
    ahead.plan(box, {"/p/7.jpg"}); // a change of plan: 3 is dropped
    loader.finished.acquire(1);
    QVERIFY(PutPicture(box, QStringLiteral("/p/3.jpg")));
    QCOMPARE(loader.readsOf(QStringLiteral("/p/3.jpg")), 2); // read again at its display
    ahead.plan(box, {});
    QVERIFY(PutPicture(box, QStringLiteral("/p/7.jpg")));
    QCOMPARE(loader.readsOf(QStringLiteral("/p/7.jpg")), 2);
}

void TestDecodeAhead::decodeBegunBeforeItsBoxServesOneBox()
{
    ThreadedLoader loader;
    FakePictureHolder first({4, 4}), second({4, 4}), larger({8, 8});
    {
        PicturesAhead early;
        early.expect(QStringLiteral("/p/a.jpg"), {4, 4});
        early.expect(QStringLiteral("/p/b.jpg"), {4, 4});
        early.expect(QStringLiteral("/p/c.jpg"), {4, 4});
        loader.finished.acquire(3);
        // The two workers may read the three files in any order.
        const QString earlyRead = QString::number(loader.reads.indexOf(QStringLiteral("/p/a.jpg")) + 1);
        {
            PicturesAhead load;
            load.expect(first, QStringLiteral("/p/a.jpg"));    // takes a's decode over
            load.expect(second, QStringLiteral("/p/a.jpg"));   // a is taken: a decode of its own
            load.expect(larger, QStringLiteral("/p/b.jpg"));   // b's decode has another size
            QVERIFY(PutPicture(first, QStringLiteral("/p/a.jpg")));
            QVERIFY(PutPicture(second, QStringLiteral("/p/a.jpg")));
            QVERIFY(PutPicture(larger, QStringLiteral("/p/b.jpg")));
        }
        QCOMPARE(first.picture().text(QStringLiteral("read")), earlyRead);
        QCOMPARE(loader.readsOf(QStringLiteral("/p/a.jpg")), 2);
        QCOMPARE(larger.picture().size(), QSize(8, 8));
        // A display with no expect() never takes a decode made for no box.
        QVERIFY(PutPicture(second, QStringLiteral("/p/c.jpg")));
        QCOMPARE(loader.readsOf(QStringLiteral("/p/c.jpg")), 2);
    }
    // What no box took went with its PicturesAhead.
    PicturesAhead later;
    later.expect(first, QStringLiteral("/p/b.jpg"));
    QVERIFY(PutPicture(first, QStringLiteral("/p/b.jpg")));
    QCOMPARE(loader.readsOf(QStringLiteral("/p/b.jpg")), 3);
}

void TestDecodeAhead::failedDecodeFallsBackAtItsDisplay()
{
    ThreadedLoader loader;
    FakePictureHolder box({4, 4});
    PicturesAhead ahead;
    ahead.expect(box, QStringLiteral("/p/missing.jpg"));
    QVERIFY(!PutPicture(box, QStringLiteral("/p/missing.jpg")));
    QVERIFY(pathOf(box).endsWith(QLatin1String("img/n.jpg"))); // the stand-by picture, read then
    QCOMPARE(loader.readsOf(QStringLiteral("/p/missing.jpg")), 1);
}

void TestDecodeAhead::endingWaitsForTheDecodeUnderWay()
{
    // Dropped (as a Stop or an unload does) or ended while a worker is in the
    // middle of a decode: it returns only when that decode is over, and the
    // picture of it is shown nowhere.
    for (const bool byDrop : {true, false}) {
        ThreadedLoader loader;
        loader.heldPath = QStringLiteral("/p/slow.jpg");
        FakePictureHolder box({4, 4});
        auto ahead = std::make_unique<PicturesAhead>();
        ahead->expect(box, QStringLiteral("/p/slow.jpg"));
        ahead->expect(box, QStringLiteral("/p/queued.jpg"));
        loader.entered.acquire();
        LetGoOnceBegun letGo(loader.release);
        letGo.begin(); // the drop or the end
        if (byDrop)
            ahead->drop();
        else
            ahead.reset();
        const int runningAfter = loader.running.load();
        letGo.join();
        QCOMPARE(runningAfter, 0);
        QVERIFY(box.picture().isNull());
        if (ahead) {
            loader.heldPath.clear(); // no worker runs now
            QVERIFY(PutPicture(box, QStringLiteral("/p/slow.jpg")));
            QCOMPARE(loader.readsOf(QStringLiteral("/p/slow.jpg")), 2);
        }
    }
}

void TestDecodeAhead::stoppedPoolStartsNothing()
{
    ThreadedLoader loader;
    loader.heldPath = QStringLiteral("/p/busy.jpg");
    DecodePool pool(1);
    const PictureLoader load = CurrentPictureLoader();
    auto busy = pool.decode(load, QStringLiteral("/p/busy.jpg"), {4, 4});
    auto queued = pool.decode(load, QStringLiteral("/p/queued.jpg"), {4, 4});
    loader.entered.acquire();
    std::thread stopping([&] { pool.stop(); });
    while (!queued->isSettled()) // the stop has cancelled the queue
        std::this_thread::yield();
    loader.release.release();
    stopping.join();
    QVERIFY(busy->result().has_value());   // the decode under way ended normally
    QCOMPARE(queued->result(), std::nullopt); // the queued one never started
    QCOMPARE(pool.decode(load, QStringLiteral("/p/late.jpg"), {4, 4})->result(), std::nullopt);
    QCOMPARE(loader.reads, QStringList{"/p/busy.jpg"});
}

void TestDecodeAhead::noWorkersReadsWherePut()
{
    // Without workers nothing is read ahead: every file is read by PutPicture.
    ThreadedLoader loader;
    DecodePool::setSharedThreads(0);
    FakePictureHolder box({4, 4});
    PicturesAhead ahead;
    ahead.expect(box, QStringLiteral("/p/a.jpg"));
    QVERIFY(loader.reads.isEmpty());
    QVERIFY(PutPicture(box, QStringLiteral("/p/a.jpg")));
    QCOMPARE(loader.reads, QStringList{"/p/a.jpg"});
}

QTEST_GUILESS_MAIN(TestDecodeAhead)
#include "test_decode_ahead.moc"
