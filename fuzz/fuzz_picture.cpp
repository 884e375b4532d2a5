// Fuzzes the picture loader on arbitrary file contents: LoadPictureFile reads
// the bytes from a file as the program would, and the JPEG marker walk and
// scale choice that guard it are checked on the same bytes.
#include "FuzzTarget.h"
#include "media/JpegScan.h"
#include "media/Pictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using FuzzTarget::require;

namespace {

QString filePath;

// The box sizes the program decodes for (settings preview, thumbnail, large
// picture) and two odd ones; picked from the content so a case replays alike.
QSize boxSizeFor(const uint8_t* data, size_t size)
{
    static const QSize sizes[] = {{49, 49}, {61, 61}, {543, 543}, {1, 1}, {97, 13}};
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 16777619u;
    return sizes[h % (sizeof sizes / sizeof sizes[0])];
}

void checkScan(const uint8_t* data, size_t size, QSize box)
{
    const JpegLayout jpeg = ScanJpeg(FuzzTarget::bytes(data, size));
    require(jpeg.scans >= 0 && jpeg.coefficientBytes >= 0, "scan counts are never negative");
    require(!jpeg.complete || (jpeg.scans > 0 && !jpeg.size.isEmpty()), "a complete JPEG has a frame and a scan");
    if (!jpeg.size.isEmpty()) {
        require(jpeg.size.width() <= 65535 && jpeg.size.height() <= 65535, "frame size within 16 bits");
        require(jpeg.components >= 1 && jpeg.components <= 4, "1 to 4 components");
        const int d = JpegScaleDenominator(jpeg.size, box, 4096 * 4096);
        require(d == 0 || d == 1 || d == 2 || d == 4 || d == 8, "scale is 0, 1, 2, 4 or 8");
        if (d != 0) {
            const qint64 w = (jpeg.size.width() + d - 1) / d;
            const qint64 h = (jpeg.size.height() + d - 1) / d;
            require(w * h <= 4096 * 4096, "scaled decode within the pixel limit");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzTarget::startQt(argc, argv);
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/poko-fuzz-XXXXXX"));
    filePath = dir.filePath(QStringLiteral("n0.jpg"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QSize box = boxSizeFor(data, size);
    checkScan(data, size, box);

    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    const QImage picture = LoadPictureFile(filePath, box);
    require(picture.isNull() || picture.size() == box, "a picture is null or exactly the box's size");
    if (!picture.isNull())
        require(picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied,
                "a picture comes in a fast format");
    return 0;
}
