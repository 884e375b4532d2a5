#include "media/PictureFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

QByteArray ReadPictureFile(const QString& path, qint64 maxBytes)
{
    // Checked before opening, and again on the open file in case it was swapped.
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    QByteArray data;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= maxBytes) {
        data.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        while (got < data.size()) {
            const ssize_t r = ::read(fd, data.data() + got, size_t(data.size() - got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            got += r;
        }
        // A file shrunk while being read keeps what was there.
        data.truncate(got);
    }
    ::close(fd);
    return data;
#else
    QFile file(path);
    if (file.size() <= 0 || file.size() > maxBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return file.read(maxBytes);
#endif
}
