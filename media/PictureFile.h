#pragma once
// Finding and reading a picture file safely from the UI thread.
#include <QByteArray>
#include <QString>

// path when that name exists; otherwise the file in the same folder whose name
// differs only in letter case (the first in code-unit order when several do).
// Empty when there is none. The name found may still be no regular file.
QString FindPictureFile(const QString& path);

// The whole content of a regular file of 1 to maxBytes bytes; empty for
// anything else. Never blocks on a FIFO or device.
QByteArray ReadPictureFile(const QString& path, qint64 maxBytes);
