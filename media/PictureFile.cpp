#include "media/PictureFile.h"

#include "media/RegularFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>


QString FindPictureFile(const QString& path)
{
    const QFileInfo exact(path);
    // A dangling link counts as the name existing: it fails, like a folder would.
    if (exact.exists() || exact.isSymLink())
        return path;
    const QString name = exact.fileName();
    if (name.isEmpty())
        return {};
    // Files only (no System): FIFOs, sockets, devices and dangling links are skipped.
    QDirIterator it(exact.absolutePath(), QDir::Files | QDir::Hidden);
    QString best;
    while (it.hasNext()) {
        it.next();
        const QString candidate = it.fileName();
        if (candidate.compare(name, Qt::CaseInsensitive) == 0 && (best.isEmpty() || candidate < best))
            best = candidate;
    }
    if (best.isEmpty())
        return {};
    return path.left(path.size() - name.size()) + best;
}

QByteArray ReadPictureFile(const QString& path, qint64 maxBytes,
                           const std::function<bool(const RegularFile&)>& worthReading)
{
    RegularFile file;
    if (file.open(path, maxBytes) != FileRead::Ok || (worthReading && !worthReading(file)))
        return {};
    return file.readAt(0, file.size());
}
