#include "citydb/CityDatabaseOutput.h"

#include "base/AtomicFileWriter.h"
#include "base/Exception.h"
#include "base/FileNameBytes.h"
#include "base/RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSameFile(const QFile &source, const QString &path)
{
    struct stat first{}, second{};
    if (::fstat(source.handle(), &first) != 0 || ::stat(FileNameBytes(path).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The name that a save to path replaces: the end of its links, which stay links (as the
// window's saves keep them). A name that is no link is itself; a link whose end is missing
// leads to the name the file will have.
QByteArray ReplacedName(const QString &path)
{
    QByteArray name = FileNameBytes(path);
    // As many links as the system follows in one name.
    for (int links = 0; links < 40; ++links) {
        char target[PATH_MAX];
        const ssize_t size = ::readlink(name.constData(), target, sizeof target);
        if (size < 0 || size == ssize_t(sizeof target))
            break;
        const QByteArray link(target, size);
        const qsizetype slash = name.lastIndexOf('/');
        name = link.startsWith('/') || slash < 0 ? link : name.left(slash + 1) + link;
    }
    return name;
}

// The permission bits of the regular file at name, or -1 when there is none.
int PermissionsOf(const QByteArray &name)
{
    struct stat status{};
    return ::stat(name.constData(), &status) == 0 && S_ISREG(status.st_mode) ? int(status.st_mode & 0777) : -1;
}

// Makes the folder and those above it that are missing; the system's reason when it cannot.
QString MakeFolders(const QByteArray &folder)
{
    for (qsizetype slash = folder.indexOf('/', 1); ; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        if (!part.isEmpty() && ::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return qt_error_string(errno);
        if (slash < 0)
            break;
    }
    struct stat status{};
    if (::stat(folder.constData(), &status) != 0)
        return qt_error_string(errno);
    return S_ISDIR(status.st_mode) ? QString() : qt_error_string(ENOTDIR);
}

// The writer leaves syncing to the end: the new database reaches the disk before its name
// replaces the old one, so a crash leaves one of the two whole. Gives errno, or 0.
int SyncToDisk(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int reason = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return reason;
}

} // namespace

QString TCityDatabaseOutput::PartPath(const QString &outputPath)
{
    return FileNameText(ReplacedName(outputPath)) + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid());
}

int TCityDatabaseOutput::Write(const QFile &source, const QString &sourceName, const QString &outputPath,
                               const TAddPlaces &addPlaces)
{
    if (IsSameFile(source, outputPath))
        throw Exception(QStringLiteral("%1: the output is the source file itself").arg(outputPath));
    // Only a regular file is replaced: a name that leads to a device, a FIFO or a socket keeps
    // it. (The rename refuses a directory by itself, with the system's reason.)
    struct stat status{};
    const bool folder = ::stat(FileNameBytes(outputPath).constData(), &status) == 0 && S_ISDIR(status.st_mode);
    if (const QString reason = folder ? QString() : NotRegularFileReason(outputPath); !reason.isEmpty())
        throw Exception(QStringLiteral("%1: %2").arg(outputPath, reason));
    const QByteArray replaced = ReplacedName(outputPath);
    const QByteArray part = FileNameBytes(PartPath(outputPath));
    ::unlink(part.constData());
    const qsizetype slash = replaced.lastIndexOf('/');
    if (slash > 0) {
        if (const QString reason = MakeFolders(replaced.left(slash)); !reason.isEmpty())
            throw Exception(QStringLiteral("%1: cannot create the folder: %2").arg(FileNameText(replaced.left(slash)), reason));
    }

    int places = 0;
    try {
        // A replaced OUTPUT keeps the permissions its user gave it.
        TCityDatabaseWriter writer(FileNameText(part), PermissionsOf(replaced));
        places = addPlaces(writer);
        // An empty database would replace a good one and find nothing.
        if (places == 0)
            throw Exception(QStringLiteral("%1: the file holds no place").arg(sourceName));
        writer.Finish();
    } catch (const EWriteError &error) {
        ::unlink(part.constData());
        throw Exception(QStringLiteral("%1: cannot write the database: %2").arg(outputPath, error.Message()));
    } catch (...) {
        ::unlink(part.constData());
        throw;
    }
    if (const int reason = SyncToDisk(part); reason != 0) {
        ::unlink(part.constData());
        throw Exception(QStringLiteral("%1: cannot write the database: %2").arg(outputPath, qt_error_string(reason)));
    }
    if (std::rename(part.constData(), replaced.constData()) != 0) {
        const int reason = errno;
        ::unlink(part.constData());
        throw Exception(QStringLiteral("%1: cannot replace the database: %2").arg(outputPath, qt_error_string(reason)));
    }
    return places;
}
