#include "citydb/CityDatabaseOutput.h"

#include "base/Exception.h"
#include "base/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSameFile(const QFile &source, const QString &path)
{
    struct stat first{}, second{};
    if (::fstat(source.handle(), &first) != 0 || ::stat(QFile::encodeName(path).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The writer leaves syncing to the end: the new database reaches the disk before its name
// replaces the old one, so a crash leaves one of the two whole. Gives errno, or 0.
int SyncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int reason = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return reason;
}

} // namespace

QString TCityDatabaseOutput::PartPath(const QString &outputPath)
{
    return QStringLiteral("%1.part-%2").arg(outputPath).arg(QCoreApplication::applicationPid());
}

int TCityDatabaseOutput::Write(const QFile &source, const QString &sourceName, const QString &outputPath,
                               const TAddPlaces &addPlaces)
{
    if (IsSameFile(source, outputPath))
        throw Exception(QStringLiteral("%1: the output is the source file itself").arg(outputPath));
    // Only a regular file is replaced: a name that leads to a device, a FIFO or a socket keeps
    // it. (The rename refuses a directory by itself, with the system's reason.)
    if (const QString reason = QFileInfo(outputPath).isDir() ? QString() : NotRegularFileReason(outputPath); !reason.isEmpty())
        throw Exception(QStringLiteral("%1: %2").arg(outputPath, reason));
    const QString partPath = PartPath(outputPath);
    QFile::remove(partPath);
    const QString outputDir = QFileInfo(outputPath).absolutePath();
    if (!QDir().mkpath(outputDir))
        throw Exception(QStringLiteral("%1: cannot create the folder").arg(outputDir));

    int places = 0;
    try {
        TCityDatabaseWriter writer(partPath);
        places = addPlaces(writer);
        // An empty database would replace a good one and find nothing.
        if (places == 0)
            throw Exception(QStringLiteral("%1: the file holds no place").arg(sourceName));
        writer.Finish();
    } catch (...) {
        QFile::remove(partPath);
        throw;
    }
    if (const int reason = SyncToDisk(partPath); reason != 0) {
        QFile::remove(partPath);
        throw Exception(QStringLiteral("%1: cannot write the database to disk: %2").arg(partPath, qt_error_string(reason)));
    }
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(outputPath).constData()) != 0) {
        const int reason = errno;
        QFile::remove(partPath);
        throw Exception(QStringLiteral("%1: cannot replace the database: %2").arg(outputPath, qt_error_string(reason)));
    }
    return places;
}
