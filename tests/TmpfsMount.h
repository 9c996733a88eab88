#pragma once

#include <QString>
#include <QTemporaryDir>

// A small tmpfs mounted on a temporary folder for as long as the object lives, so a test can
// run a save onto a full file system. Mounting needs root; when it fails, Failure() says why.
class TmpfsMount
{
public:
    explicit TmpfsMount(qint64 bytes);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool isMounted() const { return m_mounted; }
    const QString &failure() const { return m_failure; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Fills the file system with the file of that name until no more fits, then gives back
    // about leaveFree bytes (whole pages); the system's reason when it cannot.
    QString fill(const QString &name, qint64 leaveFree) const;
    // Mounts it again read-only, its files kept; the system's reason when it cannot.
    QString makeReadOnly() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_failure;
};
