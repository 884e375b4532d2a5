#pragma once
// Finding and reading a picture file safely from the UI thread.
#include <QByteArray>
#include <QString>
#include <functional>

// path when that name exists; otherwise the file in the same folder whose name
// differs only in letter case (the first in code-unit order when several do).
// Empty when there is none. The name found may still be no regular file.
QString FindPictureFile(const QString& path);

class RegularFile;

// The whole content of a regular file of 1 to maxBytes bytes; empty for
// anything else, or when worthReading (given the open file, to look at its
// header) says no. Never blocks on a FIFO or device.
QByteArray ReadPictureFile(const QString& path, qint64 maxBytes,
                           const std::function<bool(const RegularFile&)>& worthReading = {});
