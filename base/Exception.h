#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// The program's error: a class name the user sees in error reports, and a message.
// Lower layers throw it; only the window layer shows it.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message) : Exception(QStringLiteral("Exception"), message) {}

    const QString &ClassName() const noexcept { return m_className; }
    const QString &Message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

protected:
    Exception(const QString &className, const QString &message);

private:
    QString m_className;
    QString m_message;
    QByteArray m_what;
};

// A data set used the wrong way: a missing field, a closed set, a bad index.
class EDatabaseError : public Exception
{
public:
    explicit EDatabaseError(const QString &message) : Exception(QStringLiteral("EDatabaseError"), message) {}

protected:
    EDatabaseError(const QString &className, const QString &message) : Exception(className, message) {}
};

// SQLite refused to open the file or to run a statement; the message carries SQLite's own text.
class ESQLiteError : public EDatabaseError
{
public:
    // What failed, where a caller acts on it: another program holds the database locked, the
    // file is damaged, or a value or row is longer than the connection reads.
    enum class TCause { Other, Locked, Damaged, TooBig };

    explicit ESQLiteError(const QString &message, TCause cause = TCause::Other)
        : EDatabaseError(QStringLiteral("ESQLiteError"), message), m_cause(cause)
    {
    }

    TCause Cause() const noexcept { return m_cause; }

private:
    TCause m_cause;
};

// A file could not be opened, created or read as the stream it should hold.
class EStreamError : public Exception
{
public:
    explicit EStreamError(const QString &message) : Exception(QStringLiteral("EStreamError"), message) {}

protected:
    EStreamError(const QString &className, const QString &message) : Exception(className, message) {}
};

// "Cannot open file "%s". %s": the file's full path and the system's reason.
class EFOpenError : public EStreamError
{
public:
    explicit EFOpenError(const QString &message) : EStreamError(QStringLiteral("EFOpenError"), message) {}
};

// "Cannot create file "%s". %s": the file's full path and the system's reason.
class EFCreateError : public EStreamError
{
public:
    explicit EFCreateError(const QString &message) : EStreamError(QStringLiteral("EFCreateError"), message) {}
};

// The file was read but is not the stream it should be: cut short, corrupt, of another version.
class EReadError : public EStreamError
{
public:
    explicit EReadError(const QString &message) : EStreamError(QStringLiteral("EReadError"), message) {}
};
