/*
 * Opens a path only when it is a regular file, then reads byte ranges of it. On Unix open keeps
 * one descriptor, checks it with fstat and readAt reads through it with pread. Elsewhere each read
 * reopens the path with QFile. open must return Ok before readAt is used, and ReadRegularFile does
 * both for a whole-file read.
 */
#include "media/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

RegularFile::~RegularFile()
{
#ifdef Q_OS_UNIX
    if (fd_ >= 0)
        ::close(fd_);
#endif
}

FileRead RegularFile::open(const QString& path, qint64 maxBytes)
{
#ifdef Q_OS_UNIX
    // O_NONBLOCK so that opening a FIFO without a writer returns at once;
    // fstat on the open descriptor so the file checked is the file read.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        return FileRead::CannotOpen;
    struct stat st {};
    // fd_ stays open on this return; the destructor closes it.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return FileRead::NotRegular;
    size_ = st.st_size;
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return FileRead::NotRegular;
    size_ = info.size();
    path_ = path;
#endif
    // Empty is checked before the cap, so a zero-length file reports Empty whatever maxBytes is.
    if (size_ <= 0)
        return FileRead::Empty;
    if (size_ > maxBytes)
        return FileRead::TooLarge;
    return FileRead::Ok;
}

QByteArray RegularFile::readAt(qint64 offset, qint64 count) const
{
    // Clamps to the size seen at open: offset 90 and count 20 on a 100-byte file reads 10.
    count = qMin(count, size_ - offset);
    if (offset < 0 || count <= 0)
        return {};
    QByteArray out(qsizetype(count), Qt::Uninitialized);
    qsizetype got = 0;
#ifdef Q_OS_UNIX
    while (got < out.size()) {
        const ssize_t r = ::pread(fd_, out.data() + got, size_t(out.size() - got), off_t(offset + got));
        // A read interrupted by a signal is retried; an error or end of file stops the loop with
        // what was read so far.
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += r;
    }
#else
    QFile file(path_);
    if (file.open(QIODevice::ReadOnly) && file.seek(offset))
        got = qsizetype(qMax<qint64>(0, file.read(out.data(), count)));
#endif
    // A file that shrank since open yields fewer bytes instead of failing.
    out.truncate(got);
    return out;
}

FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& out)
{
    out.clear();
    RegularFile file;
    const FileRead result = file.open(path, maxBytes);
    if (result == FileRead::Ok)
        out = file.readAt(0, file.size());
    return result;
}
