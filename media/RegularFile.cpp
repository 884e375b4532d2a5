#include "media/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& out)
{
    out.clear();
#ifdef Q_OS_UNIX
    // O_NONBLOCK so that opening a FIFO without a writer returns at once;
    // fstat on the open descriptor so the file checked is the file read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return FileRead::CannotOpen;
    struct stat st {};
    FileRead result = FileRead::Ok;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        result = FileRead::NotRegular;
    else if (st.st_size <= 0)
        result = FileRead::Empty;
    else if (st.st_size > maxBytes)
        result = FileRead::TooLarge;
    if (result == FileRead::Ok) {
        out.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        while (got < out.size()) {
            const ssize_t r = ::read(fd, out.data() + got, size_t(out.size() - got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            got += r;
        }
        out.truncate(got);
    }
    ::close(fd);
    return result;
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return FileRead::NotRegular;
    if (info.size() <= 0)
        return FileRead::Empty;
    if (info.size() > maxBytes)
        return FileRead::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileRead::CannotOpen;
    out = file.read(maxBytes);
    return FileRead::Ok;
#endif
}
