#include "data/AccessFile.h"

#include "base/FileNameBytes.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// The first page starts with 00 01 00 00, the format's name and its version number.
constexpr char kMagic[4] = {0, 1, 0, 0};
constexpr char kJetName[16] = "Standard Jet DB";
constexpr char kAceName[16] = "Standard ACE DB";
enum Version { Jet3 = 0, Jet4 = 1, AceFirst = 2, AceLast = 6 };

} // namespace

bool IsAccessSignature(const QByteArray &head)
{
    if (head.size() < kAccessSignatureSize || !head.startsWith(QByteArray::fromRawData(kMagic, sizeof kMagic)))
        return false;
    const QByteArray name = head.mid(4, 16);
    return name == QByteArray::fromRawData(kJetName, sizeof kJetName) || name == QByteArray::fromRawData(kAceName, sizeof kAceName);
}

int AccessFormatVersion(const QByteArray &head)
{
    return head.size() > 0x14 ? quint8(head.at(0x14)) : -1;
}

int AccessPageSize(const QByteArray &head)
{
    if (!IsAccessSignature(head))
        return 0;
    // The byte at 0x14 is the version; Access 2010 sets the one after it as a sub-version, which
    // libmdb passes over as Access does.
    const int version = AccessFormatVersion(head);
    if (head.mid(4, 16) == QByteArray::fromRawData(kJetName, sizeof kJetName))
        return version == Jet3 ? 2048 : version == Jet4 ? 4096 : 0;
    return version >= AceFirst && version <= AceLast ? 4096 : 0;
}

namespace {

// The first bytes of the regular file at path; empty for anything else.
QByteArray Head(const QString &path)
{
    struct stat status{};
    if (::stat(FileNameBytes(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return QByteArray();
    QFile file;
    return OpenForReading(file, path).isEmpty() ? file.read(kAccessSignatureSize) : QByteArray();
}

} // namespace

bool IsAccessFile(const QString &path)
{
    return IsAccessSignature(Head(path));
}

int AccessFilePageSize(const QString &path)
{
    return AccessPageSize(Head(path));
}
