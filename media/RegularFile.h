#pragma once
// Reading files that users dropped beside the program, safely from any
// thread: only regular files, never blocking on a FIFO or a device, with a
// size cap.
#include <QByteArray>
#include <QString>

enum class FileRead { Ok, CannotOpen, NotRegular, Empty, TooLarge };

// An open regular file of 1 to maxBytes bytes, read in parts: a reader can
// look at a header and the places it points to before reading everything.
class RegularFile {
public:
    RegularFile() = default;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    FileRead open(const QString& path, qint64 maxBytes);
    qint64 size() const { return size_; }
    // Up to `count` bytes from `offset`: fewer at the end, or when the file
    // shrank since it was opened.
    QByteArray readAt(qint64 offset, qint64 count) const;

private:
    int fd_ = -1;
    qint64 size_ = 0;
#ifndef Q_OS_UNIX
    QString path_;
#endif
};

// On Ok, `out` holds the file's content (less, if it shrank while being read).
FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& out);
