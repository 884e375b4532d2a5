#pragma once
// A portable game folder for one run of the real program: the built
// executable beside img/n.jpg and img1/ to img3/ n0.jpg … n9.jpg, each
// picture one plain colour (so a box's picture is told by one pixel), and the
// shipped sounds.
#include <QColor>
#include <QString>
#include <QTemporaryDir>

namespace e2e {

// The colour of picture `index` of folder img<folder>; folder 0 is img/n.jpg
// (the stand-by picture, index 0). Every picture has its own colour, at least
// 70 apart from every other in some channel.
QColor fixtureColour(int folder, int index);

class FixtureFolder {
public:
    FixtureFolder();
    QString path() const { return dir_.path(); }
    QString executable() const;
    // Writes (or replaces) one picture, a path relative to the folder such
    // as "img1/n3.jpg", in one colour and the given format ("JPEG", "PNG", …).
    void writePicture(const QString& relativePath, const QColor& colour, const char* format = "JPEG") const;

private:
    QTemporaryDir dir_;
};

} // namespace e2e
