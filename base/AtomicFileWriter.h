#pragma once

#include "base/Exception.h"

#include <QSaveFile>

class QByteArray;

// A file could not be written: the message is the reason, the system's own where it gave one.
class EWriteError : public EStreamError
{
public:
    explicit EWriteError(const QString &message) : EStreamError(QStringLiteral("EWriteError"), message) {}
};

// Replaces a file as a whole or not at all. The bytes go to a new file beside the target,
// which takes the target's place only when every write and the flush to the disk succeeded;
// otherwise the target stays as it was and the new file is dropped. A name that leads through
// links replaces the regular file at their end and keeps the links. Raises EWriteError.
class TAtomicFileWriter
{
public:
    // Refuses a name that finally stands for something other than a regular file or nothing.
    explicit TAtomicFileWriter(const QString &fileName);
    Q_DISABLE_COPY_MOVE(TAtomicFileWriter)

    void Write(const QByteArray &bytes);
    // Puts what was written in the target's place. Without it, nothing changes.
    void Commit();

private:
    QSaveFile m_file;
};
