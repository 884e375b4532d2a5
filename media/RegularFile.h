#pragma once
// Reading a whole file that users dropped beside the program, safely from
// the UI thread: only regular files, never blocking on a FIFO or a device,
// with a size cap.
#include <QByteArray>
#include <QString>

enum class FileRead { Ok, CannotOpen, NotRegular, Empty, TooLarge };

// On Ok, `out` holds the file's content (less, if it shrank while being read).
FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& out);
