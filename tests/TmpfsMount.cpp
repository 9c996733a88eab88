#include "TmpfsMount.h"

#include <QByteArray>
#include <QFile>

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>

TmpfsMount::TmpfsMount(qint64 bytes)
{
    if (!m_dir.isValid()) {
        m_failure = QStringLiteral("No temporary folder to mount on: %1").arg(m_dir.errorString());
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes);
    m_mounted = mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                      options.constData()) == 0;
    if (!m_mounted)
        m_failure = QStringLiteral("Cannot mount a tmpfs on %1: %2").arg(m_dir.path(), qt_error_string(errno));
}

TmpfsMount::~TmpfsMount()
{
    // A file still open below it keeps the mount busy: then it goes once the file is closed.
    if (m_mounted && umount2(QFile::encodeName(m_dir.path()).constData(), 0) != 0)
        umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString TmpfsMount::fill(const QString &name, qint64 leaveFree) const
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const QByteArray page(4096, 'f');
    while (file.write(page) == page.size()) {
    }
    if (!file.resize(std::max<qint64>(0, file.size() - leaveFree)))
        return file.errorString();
    return QString();
}

QString TmpfsMount::makeReadOnly() const
{
    if (mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
              MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        return qt_error_string(errno);
    return QString();
}
