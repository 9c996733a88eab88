#include "base/FileNameBytes.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char16_t kEscape = 0xdc00;

// The length of the UTF-8 character at the start of bytes, or 0 when none starts there:
// shortest forms only, no surrogates, nothing above U+10FFFF.
qsizetype CharacterLength(const unsigned char *bytes, qsizetype size)
{
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    char32_t least = 0;
    char32_t c = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        least = 0x80;
        c = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        least = 0x800;
        c = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        least = 0x10000;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (size < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if ((bytes[i] & 0xc0) != 0x80)
            return 0;
        c = c << 6 | (bytes[i] & 0x3f);
    }
    if (c < least || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return 0;
    return length;
}

// A lone low surrogate that stands for a byte; one after a high surrogate is half of a character.
bool IsForeignByte(const QString &name, qsizetype i)
{
    const char16_t c = name.at(i).unicode();
    return c >= kEscape + 0x80 && c <= kEscape + 0xff && !(i > 0 && name.at(i - 1).isHighSurrogate());
}

} // namespace

QString FileNameText(const QByteArray &bytes)
{
    // Most names are UTF-8 whole: one decoding, without a look at each character. Stateless,
    // so that a character cut at the end is an error, not one kept for more bytes.
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = whole(bytes);
    if (!whole.hasError())
        return text;
    text.clear();
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = CharacterLength(data + i, bytes.size() - i);
        if (length == 0) {
            text += QChar(char16_t(kEscape + data[i]));
            ++i;
        } else {
            text += QString::fromUtf8(bytes.constData() + i, length);
            i += length;
        }
    }
    return text;
}

QByteArray FileNameBytes(const QString &name)
{
    QByteArray bytes;
    qsizetype plain = 0; // the start of the text not yet written
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (IsForeignByte(name, i)) {
            bytes += QStringView(name).mid(plain, i - plain).toUtf8();
            bytes += char(name.at(i).unicode() - kEscape);
            plain = i + 1;
        }
    }
    return bytes + QStringView(name).mid(plain).toUtf8();
}

bool HoldsForeignBytes(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (IsForeignByte(name, i))
            return true;
    }
    return false;
}

QString ShownFileName(const QString &name)
{
    QString shown;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (IsForeignByte(name, i))
            shown += QStringLiteral("\\x") + QString::number(name.at(i).unicode() - kEscape, 16).toUpper();
        else
            shown += name.at(i);
    }
    return shown;
}

QString ForeignNameReason()
{
    return QStringLiteral("its name is not UTF-8 text (%1). Rename the file, or make a link to it whose name is.")
        .arg(qt_error_string(EILSEQ));
}

QString OpenForReading(QFile &file, const QString &name)
{
    const int fd = ::open(FileNameBytes(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return QString();
}
