// One spin tick's picture load (LoadPictureFile into the 543-pixel box) on
// photo-like JPEGs, against libjpeg decoding the same file in this process:
// at 1/8 (the practical lower bound) and at the scale the loader chose.
// Both sides read the file from the page cache. Prints milliseconds (median)
// and the peak resident memory of one load.
#include "PictureFixtures.h"
#include "media/JpegScan.h"
#include "media/Pictures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>
#include <jpeglib.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr QSize Box(543, 543);
constexpr int Runs = 15;

// Smooth gradients and waves plus sensor-like noise: compresses like a photo.
QImage photoLike(QSize size)
{
    QImage image(size, QImage::Format_RGB888);
    std::vector<int> across(size_t(size.width()));
    std::vector<int> down(size_t(size.height()));
    for (int x = 0; x < size.width(); ++x)
        across[size_t(x)] = int(90 * x / size.width() + 40 * std::sin(x / 61.0) + 20 * std::sin(x / 7.3));
    for (int y = 0; y < size.height(); ++y)
        down[size_t(y)] = int(80 * y / size.height() + 35 * std::cos(y / 47.0) + 15 * std::sin(y / 5.1));
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28) - 8;
            const int v = across[size_t(x)] + down[size_t(y)];
            line[3 * x] = uchar(std::clamp(v + noise + 30, 0, 255));
            line[3 * x + 1] = uchar(std::clamp(v + noise, 0, 255));
            line[3 * x + 2] = uchar(std::clamp(200 - v / 2 + noise, 0, 255));
        }
    }
    return image;
}

bool makeJpeg(const QString& path, QSize size, bool progressive, int orientation)
{
    QByteArray bytes = Fixtures::encode(photoLike(size), "jpeg", progressive, 92);
    if (bytes.isEmpty())
        return false;
    if (orientation != 1)
        bytes = Fixtures::withExifOrientation(bytes, orientation);
    return Fixtures::write(path, bytes);
}

// libjpeg straight into 32-bit rows, as a decoder could do it at best.
void libjpegDecode(const QString& path, int denominator)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = unsigned(denominator);
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    std::vector<unsigned char> pixels(size_t(info.output_width) * 4 * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + size_t(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

// The reader left to pick the scale itself for the box, for comparison.
void plainReader(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setScaledSize(Box);
    reader.read();
}

// CPU time of this thread: other programs busy on the same cores do not
// count, page faults and system calls made for the work do.
double milliseconds(const std::function<void()>& work)
{
#ifdef Q_OS_LINUX
    timespec start {}, end {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
#else
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
#endif
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A /proc/self/status figure in MB; -1 where there is none.
double statusMb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Child process: one load of the file after the reader is warmed up on a
// tiny picture; prints resident memory before it and the peak.
int measurePeak(const QString& path, const QString& tiny)
{
    LoadPictureFile(tiny, Box);
    const double before = statusMb("VmRSS:");
    const bool loaded = !LoadPictureFile(path, Box).isNull();
    std::printf("%.1f %.1f %d\n", before, statusMb("VmHWM:"), loaded ? 1 : 0);
    return 0;
}

// Peak resident memory of a fresh process loading the file once, in MB,
// and how far that is above the process before the load.
std::pair<double, double> peakOfOneLoad(const QString& path, const QString& tiny)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak"), path, tiny});
    if (!child.waitForFinished(60000))
        return {-1, -1};
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 3)
        return {-1, -1};
    return {figures[1].toDouble(), figures[1].toDouble() - figures[0].toDouble()};
}

struct Sample {
    const char* name;
    QSize size;
    bool progressive;
    int orientation;
};

} // namespace

int main(int argc, char** argv)
{
#ifdef __GLIBC__
    // Keep freed memory in the process: otherwise glibc hands buffers back to
    // the system between runs and every run pays fresh page faults (about
    // 10 us each on this machine), which swamps the decode on small files.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--peak") == 0)
        return measurePeak(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QTemporaryDir dir;
    const QString tiny = dir.filePath(QStringLiteral("tiny.jpg"));
    makeJpeg(tiny, QSize(16, 16), false, 1);
    const std::vector<Sample> samples = {
        {"0.3 MP", {640, 480}, false, 1},
        {"2 MP", {1632, 1224}, false, 1},
        {"12 MP", {4000, 3000}, false, 1},
        {"12 MP, EXIF turn", {4000, 3000}, false, 6},
        {"12 MP, progressive", {4000, 3000}, true, 1},
        {"24 MP", {5664, 4248}, false, 1},
        {"50 MP", {8160, 6120}, false, 1},
    };
    std::printf("LoadPictureFile into %dx%d against libjpeg %d (libjpeg-turbo) linked in this process,\n"
                "decoding the same file from memory to 32-bit pixels; thread CPU time,\n"
                "median of %d interleaved runs,\n"
                "ratio of medians (ratio of fastest runs in brackets)\n\n",
                Box.width(), Box.height(), JPEG_LIB_VERSION, Runs);
    std::printf("%-19s %-10s %5s %5s %7s %7s %12s %7s %12s %7s %6s %11s\n", "picture", "size", "MB", "scale",
                "ours", "1/8", "ratio", "same", "ratio", "reader", "scan", "peak(rise)");
    for (const Sample& s : samples) {
        const QString path = dir.filePath(QStringLiteral("%1.jpg").arg(&s - samples.data()));
        if (!makeJpeg(path, s.size, s.progressive, s.orientation)) {
            std::printf("%-19s could not be made\n", s.name);
            continue;
        }
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray data = file.readAll();
        const bool sideways = s.orientation >= 5;
        const int d = JpegScaleDenominator(s.size, sideways ? Box.transposed() : Box, 4096 * 4096);

        // Warm the page cache and the reader.
        const bool loaded = !LoadPictureFile(path, Box).isNull();
        libjpegDecode(path, 8);
        const auto [peak, rise] = peakOfOneLoad(path, tiny);

        std::vector<double> ours, eighth, same, reader, scan;
        for (int i = 0; i < Runs; ++i) {
            ours.push_back(milliseconds([&] { LoadPictureFile(path, Box); }));
            eighth.push_back(milliseconds([&] { libjpegDecode(path, 8); }));
            same.push_back(milliseconds([&] { libjpegDecode(path, d); }));
            reader.push_back(milliseconds([&] { plainReader(path); }));
            scan.push_back(milliseconds([&] { ScanJpeg(data); }));
        }
        const double o = median(ours);
        const double fastest = *std::min_element(ours.begin(), ours.end());
        auto ratio = [&](const std::vector<double>& bound) {
            return QString::asprintf("%.2f (%.2f)", o / median(bound), fastest / *std::min_element(bound.begin(), bound.end()));
        };
        std::printf("%-19s %4dx%-5d %5.1f %5s %7.1f %7.1f %12s %7.1f %12s %7.1f %6.2f %5.0f(%4.0f)\n", s.name,
                    s.size.width(), s.size.height(), double(data.size()) / 1e6, qPrintable(QStringLiteral("1/%1").arg(d)),
                    o, median(eighth), qPrintable(ratio(eighth)), median(same), qPrintable(ratio(same)),
                    median(reader), median(scan), peak, rise);
        if (!loaded)
            std::printf("  (the loader refused this picture)\n");
    }
    return 0;
}
