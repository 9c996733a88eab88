/*
 * Explains why a name cannot be used as a regular file: stat follows links, the file type picks a
 * phrase, and a canonical path that differs from the absolute one names where the links end.
 */
#include "base/RegularFile.h"

#include "base/FileNameBytes.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>

namespace {

QString KindOf(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFDIR:
        return QStringLiteral("a directory");
    case S_IFCHR:
        return QStringLiteral("a character device");
    case S_IFBLK:
        return QStringLiteral("a block device");
    case S_IFIFO:
        return QStringLiteral("a FIFO");
    case S_IFSOCK:
        return QStringLiteral("a socket");
    }
    return QStringLiteral("something other than a regular file");
}

} // namespace

QString NotRegularFileReason(const QString &fileName)
{
    struct stat status;
    // The name's own bytes go to stat, so names that are not UTF-8 are checked too; a missing file
    // gives an empty reason.
    if (::stat(FileNameBytes(fileName).constData(), &status) != 0)
        return errno == ENOENT ? QString() : qt_error_string(errno);
    if (S_ISREG(status.st_mode))
        return QString();
    QString reason = QStringLiteral("Filename refers to %1").arg(KindOf(status.st_mode));
    const QFileInfo info(fileName);
    // The canonical path has links followed, so a link's end shows here when it differs from the
    // name.
    if (const QString end = info.canonicalFilePath(); end != info.absoluteFilePath())
        reason += QStringLiteral(" (\"%1\")").arg(end);
    return reason;
}
