#include "app/LibraryFile.h"

#include "base/RegularFile.h"

#include <QFile>
#include <QtEndian>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The ELF class and byte order of this program, the only ones the loader maps.
constexpr unsigned char kNativeClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kNativeByteOrder = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB;

// Reads exactly size bytes at offset; false when the file gives fewer.
bool ReadAt(int fd, void *buffer, size_t size, off_t offset)
{
    auto *bytes = static_cast<char *>(buffer);
    while (size > 0) {
        const ssize_t got = pread(fd, bytes, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= size_t(got);
        offset += got;
    }
    return true;
}

// True when the range of length bytes at offset ends inside a file of fileSize bytes.
bool Inside(ElfW(Off) offset, ElfW(Xword) length, off_t fileSize)
{
    const auto size = ElfW(Off)(fileSize);
    return offset <= size && length <= size - offset;
}

QString CutShort(off_t fileSize, ElfW(Off) needed)
{
    return QStringLiteral("the file is damaged: its contents reach to byte %1, but it ends at byte %2")
        .arg(quint64(needed))
        .arg(qint64(fileSize));
}

// The problem of the open file, or empty.
QString ElfProblem(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0)
        return qt_error_string(errno);
    // The name may have been replaced since it was looked at.
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a regular file");
    const off_t size = status.st_size;

    ElfW(Ehdr) header;
    if (size < off_t(sizeof header) || !ReadAt(fd, &header, sizeof header, 0) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kNativeClass ||
        header.e_ident[EI_DATA] != kNativeByteOrder || header.e_phentsize != sizeof(ElfW(Phdr)))
        return QString();
    const ElfW(Xword) tableSize = ElfW(Xword)(header.e_phnum) * sizeof(ElfW(Phdr));
    if (!Inside(header.e_phoff, tableSize, size))
        return CutShort(size, header.e_phoff + tableSize);
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!segments.empty() && !ReadAt(fd, segments.data(), tableSize, off_t(header.e_phoff)))
        return qt_error_string(errno);
    for (const ElfW(Phdr) &segment : segments) {
        if (!Inside(segment.p_offset, segment.p_filesz, size))
            return CutShort(size, segment.p_offset + segment.p_filesz);
    }
    return QString();
}

} // namespace

QString LibraryFileProblem(const QString &path)
{
    if (const QString reason = NotRegularFileReason(path); !reason.isEmpty())
        return reason;
    // Not blocking: should the name stand for a FIFO by now, the open returns at once.
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? QString() : qt_error_string(errno);
    const QString problem = ElfProblem(fd);
    close(fd);
    return problem;
}
