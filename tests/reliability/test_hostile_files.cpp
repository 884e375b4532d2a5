// Hostile picture and sound files through the whole program: for each case a
// whole play runs on the real slot screen, and the play must go on to its
// finish with the stand-by picture (or the picture itself, or nothing) shown,
// without any handler call blocking for long.
#include "GameSession.h"
#include "HostileFiles.h"
#include "PictureEncoders.h"
#include "PictureFixtures.h"
#include "PlayToEnd.h"
#include "media/AudioPlayer.h"
#include "media/SoundServerProbe.h"
#include "media/WavDecoder.h"

#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <ctime>
#include <vector>

using namespace Module1;

namespace {

// What one handler call may cost: the processor time of the whole program
// (the screen's thread and the decoder and audio threads it waits for), well
// above what a picture or sound needs. Processor time, not time on the clock,
// so a busy machine does not fail the test; a call that blocks (a FIFO, a
// sound server that never answers) costs no processor time, so a bound on the
// clock, wide enough for any load, catches that.
constexpr qint64 HandlerCpuLimitMs = 1000;
constexpr qint64 HandlerWallLimitMs = 15000;

// Processor time used so far by every thread of this program, in ms.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

enum class Shown { Itself, Fallback, Empty };

struct PictureCase {
    QString name;
    std::function<bool(GameFolder&)> make;
    Shown shown;
    bool wholeFolder = false; // every picture of img1 is affected, not only n3
};

const QString Hostile3 = QStringLiteral("img1/n3.jpg");

QColor ownColour()
{
    return GameFolder::colour(1, 3);
}

QByteArray ownJpeg()
{
    return Fixtures::solidFile(ownColour(), "JPEG");
}

PictureCase writes(const QString& name, const QByteArray& bytes, Shown shown)
{
    return {name, [bytes](GameFolder& f) { return Hostile::write(f.file(Hostile3), bytes); }, shown};
}

std::vector<PictureCase> pictureCases()
{
    std::vector<PictureCase> cases;
    const QByteArray jpeg = ownJpeg();
    // A file cut anywhere lacks its end marker and is refused as a whole.
    const qsizetype n = jpeg.size();
    for (qsizetype cut : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(4), qsizetype(6), qsizetype(11),
                          qsizetype(20), qsizetype(64), qsizetype(150), qsizetype(300), qsizetype(600), n / 2,
                          n - 200, n - 3, n - 2, n - 1})
        cases.push_back(writes(QStringLiteral("JPEG cut at %1 of %2").arg(cut).arg(n), jpeg.left(cut), Shown::Fallback));

    cases.push_back(writes(QStringLiteral("empty file"), {}, Shown::Fallback));
    cases.push_back(writes(QStringLiteral("4 KB of zero bytes"), QByteArray(4096, '\0'), Shown::Fallback));
    cases.push_back(writes(QStringLiteral("random bytes"), Hostile::randomBytes(20000, 11), Shown::Fallback));
    cases.push_back(writes(QStringLiteral("text"), QByteArrayLiteral("not a picture\n"), Shown::Fallback));
    cases.push_back(writes(QStringLiteral("PNG named .jpg"), Fixtures::solidFile(ownColour(), "PNG"), Shown::Itself));
    cases.push_back(writes(QStringLiteral("GIF named .jpg"), Fixtures::solidGif(ownColour()), Shown::Itself));
    cases.push_back(writes(QStringLiteral("BMP named .jpg"), Fixtures::solidFile(ownColour(), "BMP"), Shown::Itself));
    cases.push_back(writes(QStringLiteral("CMYK JPEG"), Fixtures::cmykJpeg({32, 32}, ownColour(), 95), Shown::Itself));
    const QByteArray progressive = Fixtures::solidFile(ownColour(), "JPEG", {64, 64}, true);
    cases.push_back(writes(QStringLiteral("progressive JPEG"), progressive, Shown::Itself));
    cases.push_back(writes(QStringLiteral("JPEG with bytes after its end"), jpeg + Hostile::randomBytes(5000, 3), Shown::Itself));
    cases.push_back(writes(QStringLiteral("JPEG claiming 65535x65535"), Fixtures::withFrameSize(jpeg, 65535, 65535), Shown::Fallback));
    cases.push_back(writes(QStringLiteral("progressive JPEG with 5000 scans"), Fixtures::withEmptyScans(progressive, 5000),
                           Shown::Fallback));
    cases.push_back(writes(QStringLiteral("PNG claiming 65535x65535"), Fixtures::pngHeader(65535, 65535), Shown::Fallback));
    // The formats phones and browsers save, and a file that once held the
    // screen for seconds (test_pictures has the large ones).
    const QImage solid = Fixtures::solid({96, 64}, ownColour());
    cases.push_back(writes(QStringLiteral("WebP named .jpg"), Encoders::webp(solid), Shown::Itself));
    cases.push_back(writes(QStringLiteral("HEIC named .jpg, turned"), Encoders::heif(solid, Encoders::HeifCodec::Hevc, 6),
                           Shown::Itself));
    cases.push_back(writes(QStringLiteral("AVIF named .jpg"), Encoders::heif(solid, Encoders::HeifCodec::Av1), Shown::Itself));
    cases.push_back(writes(QStringLiteral("TIFF named .jpg"), Encoders::tiff(solid), Shown::Itself));
    cases.push_back(writes(QStringLiteral("arithmetic-coded progressive JPEG"),
                           Encoders::jpeg(solid, {.progressive = true, .arithmetic = true}), Shown::Itself));
    cases.push_back(writes(QStringLiteral("JPEG of 64k tiny COM segments"), Encoders::withSegments(jpeg, 0xFE, 65536, 2),
                           Shown::Fallback));

    cases.push_back({QStringLiteral("name in capitals N3.JPG"), [](GameFolder& f) {
                         Hostile::removeAny(f.file(Hostile3));
                         return Hostile::write(f.file(QStringLiteral("img1/N3.JPG")), ownJpeg());
                     }, Shown::Itself});
    cases.push_back({QStringLiteral("a folder named n3.jpg"), [](GameFolder& f) { return Hostile::makeDirectory(f.file(Hostile3)); },
                     Shown::Fallback});
    cases.push_back({QStringLiteral("a FIFO named n3.jpg"), [](GameFolder& f) { return Hostile::makeFifo(f.file(Hostile3)); },
                     Shown::Fallback});
    cases.push_back({QStringLiteral("a dangling link named n3.jpg"),
                     [](GameFolder& f) { return Hostile::makeSymlink(f.file(QStringLiteral("img1/gone.jpg")), f.file(Hostile3)); },
                     Shown::Fallback});
    cases.push_back({QStringLiteral("a link to itself"),
                     [](GameFolder& f) { return Hostile::makeSymlink(QStringLiteral("n3.jpg"), f.file(Hostile3)); }, Shown::Fallback});
    cases.push_back({QStringLiteral("a link to /dev/zero"),
                     [](GameFolder& f) { return Hostile::makeSymlink(QStringLiteral("/dev/zero"), f.file(Hostile3)); },
                     Shown::Fallback});
    cases.push_back({QStringLiteral("a 200 MB file starting as a JPEG"),
                     [](GameFolder& f) { return Hostile::makeSparse(f.file(Hostile3), 200LL << 20, ownJpeg().left(600)); },
                     Shown::Fallback});
    cases.push_back({QStringLiteral("picture folder is a file"),
                     [](GameFolder& f) { return Hostile::write(f.file(QStringLiteral("img1")), ownJpeg()); }, Shown::Fallback,
                     true});
    cases.push_back({QStringLiteral("picture folder missing"),
                     [](GameFolder& f) {
                         Hostile::removeAny(f.file(QStringLiteral("img1")));
                         return true;
                     },
                     Shown::Fallback, true});
    cases.push_back({QStringLiteral("stand-by missing, picture cut"), [](GameFolder& f) {
                         Hostile::removeAny(f.file(QStringLiteral("img/n.jpg")));
                         return Hostile::write(f.file(Hostile3), ownJpeg().left(100));
                     }, Shown::Empty});
    cases.push_back({QStringLiteral("stand-by a FIFO, picture a folder"), [](GameFolder& f) {
                         return Hostile::makeFifo(f.file(QStringLiteral("img/n.jpg"))) && Hostile::makeDirectory(f.file(Hostile3));
                     }, Shown::Empty});
    return cases;
}

struct SoundCase {
    QString name;
    std::function<bool(const QString& path)> make;
    bool opens; // whether the real player accepts the file
};

std::vector<SoundCase> soundCases()
{
    auto bytes = [](const QByteArray& b) { return [b](const QString& p) { return Hostile::write(p, b); }; };
    const QByteArray wav = Hostile::wav();
    return {
        {QStringLiteral("valid (control)"), bytes(wav), true},
        {QStringLiteral("empty"), bytes({}), false},
        {QStringLiteral("cut inside the header"), bytes(wav.left(30)), false},
        {QStringLiteral("header only"), bytes(wav.left(44)), false},
        {QStringLiteral("cut inside the samples"), bytes(wav.left(44 + 1001)), true},
        {QStringLiteral("data size lying high"), bytes(Hostile::patched32(wav, 40, 0x7FFFFFF0u)), true},
        {QStringLiteral("RIFF size lying"), bytes(Hostile::patched32(wav, 4, 0xFFFFFFFFu)), true},
        {QStringLiteral("no channels"), bytes(Hostile::patched16(wav, 22, 0)), false},
        {QStringLiteral("rate zero"), bytes(Hostile::patched32(wav, 24, 0)), false},
        {QStringLiteral("rate 4 GHz"), bytes(Hostile::patched32(wav, 24, 0xFFFFFFFFu)), false},
        {QStringLiteral("zero bits"), bytes(Hostile::patched16(wav, 34, 0)), false},
        {QStringLiteral("block align 65535"), bytes(Hostile::patched16(wav, 32, 0xFFFF)), false},
        {QStringLiteral("not a WAV"), bytes(QByteArrayLiteral("RIFX....WAVEfmt not really")), false},
        {QStringLiteral("a JPEG named .wav"), bytes(Fixtures::solidFile(Qt::red, "JPEG")), false},
        {QStringLiteral("a FIFO"), Hostile::makeFifo, false},
        {QStringLiteral("a folder"), Hostile::makeDirectory, false},
        {QStringLiteral("a dangling link"), [](const QString& p) { return Hostile::makeSymlink(p + QStringLiteral(".gone"), p); },
         false},
        {QStringLiteral("a link to /dev/zero"), [](const QString& p) { return Hostile::makeSymlink(QStringLiteral("/dev/zero"), p); },
         false},
        {QStringLiteral("the largest file taken, all samples"), [wav](const QString& p) {
             const qint64 size = Wav::MaxFileBytes;
             return Hostile::makeSparse(p, size, Hostile::patched32(wav.left(44), 40, quint32(size - 44)));
         },
         true},
        {QStringLiteral("a 200 MB file"), [wav](const QString& p) { return Hostile::makeSparse(p, 200LL << 20, wav.left(44)); },
         false},
    };
}

QString shown(const PictureHolder& box)
{
    return GameFolder::identify(box.picture());
}

// One row a case, by its name; the test takes the case by its place.
template <typename Case>
void caseRows(const std::vector<Case>& cases)
{
    QTest::addColumn<int>("which");
    for (size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(qPrintable(cases[i].name)) << int(i);
}

// Runs one handler call and fails the test when it cost too much processor
// time or blocked.
#define TIMED(call)                                                                                   \
    do {                                                                                              \
        QElapsedTimer clock_;                                                                         \
        const double cpu0_ = processCpuMs();                                                          \
        clock_.start();                                                                               \
        call;                                                                                         \
        const qint64 ms_ = clock_.elapsed();                                                          \
        const qint64 cpuMs_ = qint64(processCpuMs() - cpu0_);                                         \
        longest = qMax(longest, cpuMs_);                                                              \
        QVERIFY2(cpuMs_ < HandlerCpuLimitMs,                                                          \
                 qPrintable(QStringLiteral(#call " cost %1 ms of processor time").arg(cpuMs_)));      \
        QVERIFY2(ms_ < HandlerWallLimitMs, qPrintable(QStringLiteral(#call " took %1 ms").arg(ms_))); \
    } while (false)

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pictures_data();
    void pictures();
    void sounds_data();
    void sounds();

private:
    // A whole play in the game folder: menu to slot screen, start, a spin over
    // the whole range, stop, the countdown to the landing. `expect` tells what
    // the large picture shows for an index.
    void playThrough(GameSession& game, const std::function<QString(int)>& expect);
    qint64 longest = 0;
};

void TestHostileFiles::initTestCase()
{
    // The first slot screen of a process loads fonts and Qt's image plugins
    // (over half a second under the sanitizers on a busy machine). Loaded
    // once here, untimed, so that the bound on each handler call measures
    // what the case's file costs, whichever case runs first or alone.
    GameSession game;
    game.click(game.menu().Command1);
    QCOMPARE(game.visibleScreens(), QStringList{QStringLiteral("スロット")});
}

void TestHostileFiles::playThrough(GameSession& game, const std::function<QString(int)>& expect)
{
    TIMED(game.click(game.menu().Command1));
    QCOMPARE(game.visibleScreens(), QStringList{QStringLiteral("スロット")});
    SlotForm& slot = game.slot();
    for (int i = RangeFirst; i <= RangeLast; ++i)
        QCOMPARE(shown(slot.Image2(i)), expect(i));

    // Two rounds of the range, so every picture is shown at least twice.
    playToEnd(slot, 2 * (RangeLast - RangeFirst + 1), PlayInput::Buttons,
              [&](PlayStep step, const std::function<void()>& handler) {
                  // What the tick is to show in the large picture (before the
                  // countdown's first tick, where it lands is not known yet).
                  const Play& play = slot.play();
                  const qint16 index = step == PlayStep::SpinTick ? SpinIndex
                      : step == PlayStep::CountdownTick && play.CountdownLeft != CountdownSteps ? play.CountdownIndex
                                                                                                 : -1;
                  TIMED(handler());
                  if (step == PlayStep::Start)
                      QCOMPARE(play.PlayState, qint16(Spinning));
                  else if (step == PlayStep::Stop)
                      QCOMPARE(play.PlayState, qint16(CountingDown));
                  else if (index >= 0)
                      QCOMPARE(shown(*slot.Image1), expect(index));
              });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(slot.play().PlayState, qint16(Idle));
    QCOMPARE(slot.play().CountdownLeft, CountdownSteps);
    QVERIFY(!slot.Timer1->isRunning());
    QCOMPARE(shown(*slot.Image1), expect(TargetIndex));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(shown(slot.Image3(i)), QStringLiteral("img2/n0"));
}

void TestHostileFiles::pictures_data()
{
    caseRows(pictureCases());
}

void TestHostileFiles::pictures()
{
    QFETCH(int, which);
    const PictureCase c = pictureCases()[size_t(which)];
    GameSession game;
    QVERIFY2(c.make(game.folder), "could not make the case's file");
    const QString hostile = c.shown == Shown::Itself ? QStringLiteral("img1/n3")
                            : c.shown == Shown::Fallback ? QStringLiteral("fallback")
                                                         : QStringLiteral("empty");
    longest = 0;
    playThrough(game, [&](int i) { return i == 3 || c.wholeFolder ? hostile : QStringLiteral("img1/n%1").arg(i); });
    qInfo("%s: longest handler call %lld ms of processor time", qPrintable(c.name), longest);
}

void TestHostileFiles::sounds_data()
{
    caseRows(soundCases());
}

void TestHostileFiles::sounds()
{
    QFETCH(int, which);
    if (!Audio::ServerAnswers(3000))
        QSKIP("no sound server reachable: the real players cannot be tried here");
    const SoundCase c = soundCases()[size_t(which)];
    GameSession game;
    SetPlayerFactory({}); // the real audio players from here on
    QDir(game.folder.path()).mkpath(QStringLiteral("sound"));
    for (const char* cue : {"start", "omo", "stop", "don", "fan"})
        QVERIFY2(c.make(game.folder.file(QStringLiteral("sound/%1.wav").arg(QLatin1String(cue)))), "could not make the case's file");
    longest = 0;
    playThrough(game, [](int i) { return QStringLiteral("img1/n%1").arg(i); });
    QVERIFY(dynamic_cast<AudioPlayer*>(&game.slot().MMControl1()) != nullptr);

    // A second play straight after, on the same players.
    SlotForm& slot = game.slot();
    playToEnd(slot, 3, PlayInput::BigPicture, [&](PlayStep, const std::function<void()>& handler) { TIMED(handler()); });
    QCOMPARE(slot.play().PlayState, qint16(Idle));

    // The player's own verdict on the file.
    MciPlayer& player = slot.MMControl3();
    player.setFileName(game.folder.file(QStringLiteral("sound/don.wav")));
    bool opened = false;
    TIMED(opened = player.command(QStringLiteral("Open")));
    QCOMPARE(opened, c.opens);
    TIMED(player.command(QStringLiteral("Play")));
    TIMED(player.command(QStringLiteral("Close")));
    qInfo("%s: longest handler call %lld ms of processor time", qPrintable(c.name), longest);
}

QTEST_MAIN(TestHostileFiles)
#include "test_hostile_files.moc"
