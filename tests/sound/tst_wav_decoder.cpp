// WAV decoding: every common uncompressed layout, and files that lie or are
// not files at all.
#include "media/AudioPlayer.h"
#include "media/WavDecoder.h"
#include "HostileFiles.h"
#include "WavWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace wav;
using Maker = std::function<QString(const QString& dir)>;
// Registered so Format and Maker can be test data columns.
Q_DECLARE_METATYPE(wav::Format)
Q_DECLARE_METATYPE(Maker)

namespace {

// Channel c of frame i: a full-scale ramp, mirrored and scaled per channel so
// a swapped or misaligned channel shows.
double rampValue(qint64 i, qint64 frames, int c)
{
    // Each value sits at its frame's centre, from just above -1 to just below 1; with 4 frames, i
    // = 0 gives -0.75 and i = 3 gives 0.75.
    const double ramp = -1.0 + 2.0 * (double(i) + 0.5) / double(frames);
    // Gain repeats every four channels; channel 1 is -0.5 times channel 0, so a swap changes both
    // sign and size.
    static const double gain[] = {1.0, -0.5, 0.25, -0.75};
    return ramp * gain[c % 4];
}

// Interleaved frame by frame: channel c of frame i lands at i * channels + c, the order formats()
// reads sound.data() in.
std::vector<double> ramp(qint64 frames, int channels)
{
    std::vector<double> v;
    for (qint64 i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            v.push_back(rampValue(i, frames, c));
    return v;
}

// Gives row names like "ext-pcm 16-bit 2ch 48000Hz"; Extensible rows are named by their subformat,
// the rest by their format.
QString describe(const Format& s)
{
    const char* kind = s.format == Extensible ? (s.subformat == Float ? "ext-float" : "ext-pcm")
                                              : (s.format == Float ? "float" : "pcm");
    return QStringLiteral("%1 %2-bit %3ch %4Hz").arg(QLatin1String(kind)).arg(s.bits).arg(s.channels).arg(s.rate);
}

// A small honest file the hostile cases start from: 16-bit mono, 100 frames.
constexpr int BaseFrames = 100;
// Format fields in order: format, subformat, bits, channels, rate.
const Format Base{Pcm, Pcm, 16, 1, 8000};
QByteArray baseFmt() { return chunk("fmt ", fmtBody(Base)); }
QByteArray baseData() { return samples(Base, ramp(BaseFrames, 1)); }
// 100 frames of 16-bit mono give 200 sample bytes.
QByteArray baseFile() { return encode(Base, ramp(BaseFrames, 1)); }

// Writes the fixed bytes to cue.wav and returns its path, or an empty path if writing fails, which
// hostile() reports as a fixture failure.
Maker file(const QByteArray& bytes)
{
    return [bytes](const QString& dir) {
        const QString path = dir + QStringLiteral("/cue.wav");
        return writeFile(path, bytes) ? path : QString();
    };
}

// Edits a copy of Base's fmt body at standard WAV offsets (0 format tag, 2 channels, 4 sample
// rate, 12 block align) and pairs it with an honest data chunk.
Maker withFmt(const std::function<void(QByteArray&)>& edit)
{
    QByteArray fmt = fmtBody(Base);
    edit(fmt);
    return file(riff(chunk("fmt ", fmt) + chunk("data", baseData())));
}

} // namespace

class TestWavDecoder : public QObject {
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void floatValuesAreSanitized_data();
    void floatValuesAreSanitized();
    void hostile_data();
    void hostile();
};

void TestWavDecoder::formats_data()
{
    QTest::addColumn<Format>("fmt");
    QTest::addColumn<int>("frames");

    struct Layout { quint16 format, subformat; int bits; };
    const Layout layouts[] = {
        {Pcm, Pcm, 8}, {Pcm, Pcm, 16}, {Pcm, Pcm, 24}, {Pcm, Pcm, 32},
        {Float, Float, 32}, {Float, Float, 64},
        {Extensible, Pcm, 16}, {Extensible, Pcm, 20}, {Extensible, Pcm, 24}, {Extensible, Pcm, 32},
        {Extensible, Float, 32},
    };
    // 11 layouts, 2 channel counts and 5 rates give 110 rows of 441 frames, plus the quad row.
    for (const Layout& l : layouts)
        for (int channels : {1, 2})
            for (int rate : {8000, 22050, 44100, 48000, 96000}) {
                const Format s{l.format, l.subformat, l.bits, channels, rate};
                QTest::newRow(qPrintable(describe(s))) << s << 441;
            }
    // More than two channels: the first two are kept.
    const Format quad{Extensible, Pcm, 16, 4, 48000};
    // Four channels in, two out: the decoder keeps the first two, checked with std::min below.
    QTest::newRow(qPrintable(describe(quad))) << quad << 300;
}

void TestWavDecoder::formats()
{
    QFETCH(Format, fmt);
    QFETCH(int, frames);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ramp.wav"));
    QVERIFY(writeFile(path, encode(fmt, ramp(frames, fmt.channels))));

    DecodedSound sound;
    QString why;
    QVERIFY2(Wav::DecodeFile(path, sound, &why), qPrintable(why));
    QCOMPARE(sound.sampleRate, fmt.rate);
    QCOMPARE(sound.channels, std::min(fmt.channels, 2));
    QCOMPARE(sound.frameCount(), qint64(frames));

    // Within one step of the stored resolution of the value written, or of
    // the float the player keeps, whichever is coarser.
    const double floatStep = std::ldexp(1.0, -23);
    // Float files allow 2^-23; an n-bit integer file allows 2^(1-n), e.g. 8 bits gives 1/128,
    // while for 32 bits the coarser 2^-23 applies.
    const double step = fmt.floating() ? floatStep : std::max(floatStep, std::ldexp(1.0, 1 - fmt.bits));
    const float* s = sound.data();
    for (qint64 i = 0; i < frames; ++i)
        for (int c = 0; c < sound.channels; ++c) {
            const double want = rampValue(i, frames, c);
            const double got = s[i * sound.channels + c];
            if (std::abs(got - want) > step)
                QFAIL(qPrintable(QStringLiteral("frame %1 channel %2: %3, want %4").arg(i).arg(c).arg(got).arg(want)));
        }
}

void TestWavDecoder::floatValuesAreSanitized_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<float>("played");
    QTest::newRow("NaN") << std::nan("") << 0.0f;
    QTest::newRow("+inf") << HUGE_VAL << 0.0f;
    QTest::newRow("-inf") << -HUGE_VAL << 0.0f;
    QTest::newRow("over full scale") << 1.5 << 1.0f;
    QTest::newRow("under full scale") << -2.0 << -1.0f;
    QTest::newRow("in range") << -0.25 << -0.25f;
}

void TestWavDecoder::floatValuesAreSanitized()
{
    QFETCH(double, stored);
    QFETCH(float, played);
    // Both float widths are checked, with the odd value between two 0.5 samples so it lands at
    // index 1.
    for (int bits : {32, 64}) {
        const Format s{Float, Float, bits, 1, 44100};
        DecodedSound sound;
        QVERIFY(Wav::Decode(encode(s, {0.5, stored, 0.5}), sound));
        QCOMPARE(sound.frameCount(), qint64(3));
        // Non-finite values become 0 and values beyond full scale are clamped to ±1.
        QCOMPARE(sound.data()[1], played);
    }
}

void TestWavDecoder::hostile_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<int>("frames");   // frames played; 0: the file is refused

    const QByteArray whole = baseFile();
    // baseFile's samples start after 44 bytes, so cutting at 44 + 60 * 2 leaves 60 whole 16-bit
    // mono frames.
    const int header = 44;
    QTest::newRow("truncated in the samples") << file(whole.left(header + 60 * 2)) << 60;
    const Format stereo{Pcm, Pcm, 16, 2, 8000};
    // Stereo 16-bit frames are 4 bytes; 50 frames plus 3 stray bytes decode as 50 and drop the
    // partial frame.
    QTest::newRow("truncated mid-frame")
        << file(encode(stereo, ramp(BaseFrames, 2)).left(header + 50 * 4 + 3)) << 50;
    QTest::newRow("truncated in the format chunk") << file(whole.left(30)) << 0;
    QTest::newRow("truncated after the header") << file(whole.left(header)) << 0;
    // Wrong RIFF sizes are not trusted: the chunks actually present still give all 100 frames.
    QTest::newRow("RIFF size too large") << file(riff(baseFmt() + chunk("data", baseData()), 0xFFFFFFF0u)) << BaseFrames;
    QTest::newRow("RIFF size too small") << file(riff(baseFmt() + chunk("data", baseData()), 4)) << BaseFrames;
    QTest::newRow("data size of a streamed file")
        << file(riff(baseFmt() + chunk("data", baseData(), 0xFFFFFFFFu))) << BaseFrames;
    QTest::newRow("huge declared sizes")
        << file(riff(baseFmt() + chunk("data", baseData(), 0x7FFFFFFFu), 0x7FFFFFFFu)) << BaseFrames;
    // A declared data size of 40 bytes limits decoding to 20 frames even though more bytes follow.
    QTest::newRow("data size shorter than the samples")
        << file(riff(baseFmt() + chunk("data", baseData(), 40))) << 20;
    // The odd-sized "abc" chunk is skipped with or without its pad byte, and the fmt chunk after
    // it is still found.
    QTest::newRow("odd chunk with its pad byte")
        << file(riff(chunk("junk", "abc") + baseFmt() + chunk("data", baseData()))) << BaseFrames;
    QTest::newRow("odd chunk without its pad byte")
        << file(riff(chunk("junk", "abc", {}, false) + baseFmt() + chunk("data", baseData()))) << BaseFrames;
    QTest::newRow("unknown chunks around the format")
        << file(riff(chunk("LIST", QByteArray(26, 'x')) + baseFmt() + chunk("fact", QByteArrayLiteral("\x64\0\0\0"))
                     + chunk("bext", QByteArray(601, '\1')) + chunk("data", baseData())))
        << BaseFrames;
    // Chunk order is not required: data may come before fmt.
    QTest::newRow("data before format") << file(riff(chunk("data", baseData()) + baseFmt())) << BaseFrames;
    // Zeroing block align (bytes 12-13) still leaves all frames decodable.
    QTest::newRow("block align zero") << withFmt([](QByteArray& f) { f[12] = 0; f[13] = 0; }) << BaseFrames;
    QTest::newRow("empty file") << file({}) << 0;
    QTest::newRow("not a WAV") << file("This is a text file, not a sound.\n") << 0;
    QTest::newRow("RIFF but not WAVE") << file(QByteArrayLiteral("RIFF\x20\0\0\0AVI LIST\x04\0\0\0hdrl")) << 0;
    // Only the first four bytes change; the big-endian form is refused.
    QTest::newRow("big-endian RIFX") << file("RIFX" + whole.mid(4)) << 0;
    QTest::newRow("no data chunk") << file(riff(baseFmt())) << 0;
    QTest::newRow("empty data chunk") << file(riff(baseFmt() + chunk("data", {}))) << 0;
    QTest::newRow("no format chunk") << file(riff(chunk("data", baseData()))) << 0;
    QTest::newRow("format chunk too short")
        << file(riff(chunk("fmt ", fmtBody(Base).left(14)) + chunk("data", baseData()))) << 0;
    // A fmt size reaching far past the end of the file is refused rather than read.
    QTest::newRow("format size swallows the file")
        << file(riff(chunk("fmt ", fmtBody(Base), 0xFFFFFFF0u) + chunk("data", baseData()))) << 0;
    QTest::newRow("zero channels") << withFmt([](QByteArray& f) { f[2] = 0; f[3] = 0; }) << 0;
    QTest::newRow("65535 channels") << withFmt([](QByteArray& f) { f[2] = char(0xFF); f[3] = char(0xFF); }) << 0;
    QTest::newRow("zero sample rate") << withFmt([](QByteArray& f) { f.replace(4, 4, QByteArray(4, '\0')); }) << 0;
    QTest::newRow("absurd sample rate") << withFmt([](QByteArray& f) { f.replace(4, 4, QByteArray(4, '\xFF')); }) << 0;
    QTest::newRow("compressed (ADPCM)") << withFmt([](QByteArray& f) { f[0] = 2; }) << 0;
    QTest::newRow("16-bit float") << file(encode(Format{Float, Float, 16, 1, 8000}, ramp(10, 1))) << 0;
    QTest::newRow("extensible with a compressed subformat")
        << file(encode(Format{Extensible, 2, 16, 1, 8000}, ramp(10, 1))) << 0;
    QByteArray foreign = fmtBody(Format{Extensible, Pcm, 16, 1, 8000});
    // Replaces the subformat GUID at bytes 24-39 with one the decoder does not recognise.
    foreign.replace(24, 16, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10", 16));
    QTest::newRow("extensible with an unknown subformat GUID")
        << file(riff(chunk("fmt ", foreign) + chunk("data", baseData()))) << 0;
    // One byte over Wav::MaxFileBytes must be refused.
    QTest::newRow("over the size cap") << Maker([whole](const QString& dir) {
        const QString path = dir + QStringLiteral("/cue.wav");
        // Sparse: costs no disk space, still far too large to read.
        return Hostile::makeSparse(path, Wav::MaxFileBytes + 1, whole) ? path : QString();
    }) << 0;
    QTest::newRow("missing file") << Maker([](const QString& dir) { return dir + QStringLiteral("/none.wav"); }) << 0;
    QTest::newRow("directory named like the file") << Maker([](const QString& dir) {
        return QDir(dir).mkdir(QStringLiteral("cue.wav")) ? dir + QStringLiteral("/cue.wav") : QString();
    }) << 0;
    // Opening a FIFO nobody writes to blocks unless done with care.
    QTest::newRow("FIFO named like the file") << Maker([](const QString& dir) {
        const QString path = dir + QStringLiteral("/cue.wav");
        return Hostile::makeFifo(path) ? path : QString();
    }) << 0;
}

void TestWavDecoder::hostile()
{
    QFETCH(Maker, make);
    QFETCH(int, frames);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = make(dir.path());
    QVERIFY2(!path.isEmpty(), "fixture could not be made");

    DecodedSound sound;
    QString why;
    const bool ok = Wav::DecodeFile(path, sound, &why);
    // ok must match whether the row expects frames; on a mismatch the decoder's reason is shown.
    QVERIFY2(ok == (frames > 0), qPrintable(why));
    QCOMPARE(sound.frameCount(), qint64(frames));
    if (ok) {
        QCOMPARE(sound.channels > 0, true);
        // Every sample of an accepted file must be finite.
        for (qint64 i = 0; i < sound.frameCount() * sound.channels; ++i)
            QVERIFY(std::isfinite(sound.data()[i]));
    }

    // The real player refuses exactly what the decoder refuses.
    AudioPlayer player;
    player.setFileName(path);
    // Close succeeds only after a successful Open, so both results equal the decoder's verdict.
    QCOMPARE(player.command(QStringLiteral("Open")), ok);
    QCOMPARE(player.command(QStringLiteral("Close")), ok);
}

QTEST_GUILESS_MAIN(TestWavDecoder)
#include "tst_wav_decoder.moc"
