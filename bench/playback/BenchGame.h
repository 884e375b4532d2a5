#pragma once
// What the playback benchmarks share: a temporary game folder filled with
// photo-like JPEGs, the whole program started in it as main() starts it, a
// tick log hooked onto the slot screen's timer, and small statistics.
#include <QElapsedTimer>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <vector>

class QApplication;
class SlotForm;

namespace bench {

// Smooth gradients, soft blobs and waves plus sensor-like noise in every
// channel: a 12-MP picture compresses to about 3 to 4 MB at quality 92, as a
// phone photo does. Each seed gives a different picture.
QImage photoLike(QSize size, quint32 seed);

// The game's folder layout in a temporary directory: img/n.jpg, img1/ to
// img3/ with n0.jpg to n9.jpg, and the shipped sounds in sound/.
class PhotoFolder {
public:
    // img1/ gets ten photo-like pictures of `photo` size; img/, img2/ and img3/
    // get small ones (img2 is the top row, loaded once per screen load).
    // progressive: img1/ as progressive JPEGs; topRow: the size of img2/'s pictures.
    explicit PhotoFolder(QSize photo, bool progressive = false, QSize topRow = {800, 600});
    QString path() const { return dir_.path(); }
    qint64 bytesInImg1() const { return img1Bytes_; }

    // Writes the same folder layout under `root` (used for a copied program).
    static bool fill(const QString& root, QSize photo, qint64* img1Bytes = nullptr, bool progressive = false,
                     QSize topRow = {800, 600});

private:
    QTemporaryDir dir_;
    qint64 img1Bytes_ = 0;
};

// Starts the program in `folder` as main() does (look, then StartUp), then
// moves from the menu to the slot screen and waits until it is on screen.
// silentPlayers: cue players that do nothing, instead of the real sound.
SlotForm& startOnSlotScreen(const QString& folder, bool silentPlayers);

// The usual start of a playback benchmark: the platform printed, a game
// folder with ten 12-MP photo-like JPEGs in img1/, and the program on its
// slot screen in it.
class PhotoGame {
public:
    explicit PhotoGame(bool silentPlayers);
    SlotForm& slot() { return slot_; }

private:
    PhotoFolder folder_;
    SlotForm& slot_;
};

// Runs the event loop for `ms` milliseconds (or until stop() returns true).
void runEventLoop(int ms, const std::function<bool()>& stop = {});

// Every call of the slot screen's tick handler, timed. The screen's timer is
// reconnected to a wrapper that notes the time, calls Timer1_Timer() itself
// (same thread, same place in the loop, nothing else in between) and notes
// the time again; the program's behaviour is unchanged.
struct Tick {
    qint64 startNs;   // since the log's clock started
    qint64 endNs;
    qint64 cpuNs;     // main-thread CPU time spent inside the handler
    qint16 stateBefore; // Play state when the tick came
};

class TickLog {
public:
    explicit TickLog(SlotForm& slot);
    ~TickLog();
    const std::vector<Tick>& ticks() const { return ticks_; }
    void clear() { ticks_.clear(); }
    qint64 nowNs() const { return clock_.nsecsElapsed(); }

private:
    SlotForm& slot_;
    QElapsedTimer clock_;
    std::vector<Tick> ticks_;
};

// The picture loader's own time for `files` at `size`, one after another on
// this thread (LoadPictureFile, as every box uses it): per file, the mean of
// `rounds` passes, in CPU and wall milliseconds.
struct DecodeTimes {
    std::vector<double> cpuMs;
    std::vector<double> wallMs;
    double cpuSum() const;
    double wallSum() const;
};
DecodeTimes timeDecodes(const QStringList& files, QSize size, int rounds = 2);

// The machine's load average over the last minute, as text.
QString loadAverage();

// Main-thread CPU time in nanoseconds.
qint64 threadCpuNs();

// Resident set size and its peak, from /proc/self/status, in kB.
qint64 statusKb(const char* field);

// Nearest-rank percentile (p in 0..100) of the values; 0 when there are none.
double percentile(std::vector<double> values, double p);
// The middle value, or the mean of the two middle ones.
double median(std::vector<double> values);

// The platform the benchmark runs on, with a note when it is not a real X
// server (painting on "offscreen" is not what a player sees).
void printPlatform();

} // namespace bench
