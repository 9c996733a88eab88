#include "data/AccessFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The first page starts with 00 01 00 00, the format's name and its version number.
constexpr char kMagic[4] = {0, 1, 0, 0};
constexpr char kJetName[16] = "Standard Jet DB";
constexpr char kAceName[16] = "Standard ACE DB";
enum Version { Jet3 = 0, Jet4 = 1, AceFirst = 2, AceLast = 6 };

} // namespace

int AccessPageSize(const QByteArray &head)
{
    if (head.size() < kAccessSignatureSize || !head.startsWith(QByteArray::fromRawData(kMagic, sizeof kMagic)))
        return 0;
    const QByteArray name = head.mid(4, 16);
    const int version = quint8(head.at(0x14)) | quint8(head.at(0x15)) << 8 | quint8(head.at(0x16)) << 16
                        | quint8(head.at(0x17)) << 24;
    if (name == QByteArray::fromRawData(kJetName, sizeof kJetName))
        return version == Jet3 ? 2048 : version == Jet4 ? 4096 : 0;
    if (name == QByteArray::fromRawData(kAceName, sizeof kAceName))
        return version >= AceFirst && version <= AceLast ? 4096 : 0;
    return 0;
}

int AccessFilePageSize(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return AccessPageSize(file.read(kAccessSignatureSize));
}
