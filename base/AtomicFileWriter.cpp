#include "base/AtomicFileWriter.h"

#include "base/RegularFile.h"

#include <unistd.h>

#include <cerrno>

TAtomicFileWriter::TAtomicFileWriter(const QString &fileName)
    : m_file(fileName)
{
    // The rename at the end would put a regular file in place of a device or a FIFO.
    if (const QString reason = NotRegularFileReason(fileName); !reason.isEmpty())
        throw EWriteError(reason);
    // Unbuffered, every write reaches the file at once: Qt's buffer forgets a failed write and
    // would let the commit replace the target with what little got through.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EWriteError(m_file.errorString());
}

void TAtomicFileWriter::Write(const QByteArray &bytes)
{
    // A full disk first shows as a short write without an error; writing the rest then fails
    // with the system's reason.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            throw EWriteError(m_file.errorString());
        done += written;
    }
}

void TAtomicFileWriter::Commit()
{
    // Some file systems report a failed write only when the data go to the disk; commit()
    // syncs as well but ignores the result.
    if (::fsync(m_file.handle()) != 0)
        throw EWriteError(qt_error_string(errno));
    if (!m_file.commit())
        throw EWriteError(m_file.errorString());
}
