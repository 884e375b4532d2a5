/*
 * Text and path helpers that turn folder numbers and backslash-separated relative paths into
 * native paths under AppDir.
 */
#include "app/Module1.h"

#include <QDir>

namespace Module1 {

QString IndexText(qint16 n)
{
    return QString::number(n);
}

QString NativePath(const QString& backslashPath)
{
    QString native = backslashPath;
    native.replace(QLatin1Char('\\'), QDir::separator());
    return native;
}

QString DirWithSeparator(const QString& dir)
{
    QString withSep = QDir::toNativeSeparators(dir);
    // The separator is added only when it is absent, so a directory already ending in one keeps it
    // as is.
    if (!withSep.endsWith(QDir::separator()))
        withSep += QDir::separator();
    return withSep;
}

QString FolderPath(qint16 number)
{
    // With number 2 this gives AppDir, then img2, then one native separator.
    return AppDir + NativePath(QStringLiteral("img") + IndexText(number) + QLatin1Char('\\'));
}

} // namespace Module1
