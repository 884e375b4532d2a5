/*
 * Builds a throwaway copy of the game for one run and gives each picture a colour of its own. The
 * constructor fills a temporary folder with one-colour JPEG pictures, the shipped sounds and the
 * executable. fixtureColour maps a folder and index to an RGB triple so that a test can tell
 * pictures apart by colour. The folder and everything in it last only as long as the FixtureFolder
 * object.
 */
#include "FixtureFolder.h"

#include "app/PictureCounts.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <unistd.h>

namespace e2e {

QColor fixtureColour(int folder, int index)
{
    // Four levels a channel give 64 colours; the stride 23 (prime to 64)
    // hands each picture a different one, spread over the cube.
    using namespace Module1;
    // The pictures number (PictureFolders + 1) * PicturesPerFolder, and their indices run from 0
    // up to one less than that. Because 23 is prime to 64, each of those indices gets a distinct
    // k, as long as the count does not exceed 64.
    static_assert((PictureFolders + 1) * PicturesPerFolder <= 64, "more pictures than colours");
    constexpr int levels[4] = {30, 100, 170, 240};
    // Example: folder 0, index 0 gives k = 5, so the colour is levels[1], levels[1], levels[0],
    // which is (100, 100, 30).
    const int k = ((folder * PicturesPerFolder + index) * 23 + 5) % 64;
    return QColor(levels[k % 4], levels[(k / 4) % 4], levels[k / 16]);
}

namespace {

// Any failure is fatal, so a half-built fixture never reaches a test.
void copyFile(const QString& from, const QString& to)
{
    // A hard link when the folders share a file system, a copy otherwise.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0 && !QFile::copy(from, to))
        qFatal("cannot copy %s to %s", qPrintable(from), qPrintable(to));
}

} // namespace

FixtureFolder::FixtureFolder()
{
    // Stop the run when the temporary folder cannot be made, since every later step writes into
    // it.
    if (!dir_.isValid())
        qFatal("no temporary folder");
    const QDir root(dir_.path());
    root.mkpath(QStringLiteral("img"));
    // img/n.jpg takes folder number 0 in fixtureColour, so its colour never collides with a
    // numbered folder.
    writePicture(QStringLiteral("img/n.jpg"), fixtureColour(0, 0));
    for (int folder = 1; folder <= Module1::PictureFolders; ++folder) {
        const QString name = QStringLiteral("img%1").arg(folder);
        root.mkpath(name);
        for (int i = 0; i < Module1::PicturesPerFolder; ++i)
            writePicture(QStringLiteral("%1/n%2.jpg").arg(name).arg(i), fixtureColour(folder, i));
    }
    root.mkpath(QStringLiteral("sound"));
    const QDir sounds(QStringLiteral(POKO_SHIPPED_SOUND_DIR));
    for (const QString& wav : sounds.entryList({QStringLiteral("*.wav")}, QDir::Files))
        copyFile(sounds.filePath(wav), root.filePath(QStringLiteral("sound/") + wav));
    // The program is placed inside the fixture folder, so it runs beside the pictures and sounds
    // made above.
    copyFile(QStringLiteral(POKO_EXECUTABLE), executable());
}

void FixtureFolder::writePicture(const QString& relativePath, const QColor& colour, const char* format) const
{
    // At 48 by 48 pixels, a few flat pixels survive JPEG compression near the chosen colour.
    QImage picture(48, 48, QImage::Format_RGB32);
    picture.fill(colour);
    const QString file = QDir(dir_.path()).filePath(relativePath);
    if (!picture.save(file, format, 95))
        qFatal("cannot write %s", qPrintable(file));
}

QString FixtureFolder::executable() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("pokopoko"));
}

} // namespace e2e
