#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <sys/types.h>

// One run of the Access reader program in a process of its own, as libmdb needs: standard
// input, output and error on /dev/null (libmdb prints on its own), an empty environment,
// no core dump, no file written, an address-space limit, a CPU-time limit and a deadline
// after which it is killed; it is killed too when the thread that started it ends. Its row
// stream arrives on a pipe at file descriptor 3.
class TMdbReaderProcess
{
public:
    struct TLimits
    {
        qint64 addressSpace = 0; // bytes
        int seconds = 0;         // from the start to the end, and of CPU time
    };

    // Starts the program; raises EAccessFileError when it cannot.
    TMdbReaderProcess(const QString &program, const QStringList &arguments, const TLimits &limits);
    // Kills and reaps a program still running.
    ~TMdbReaderProcess();
    TMdbReaderProcess(const TMdbReaderProcess &) = delete;
    TMdbReaderProcess &operator=(const TMdbReaderProcess &) = delete;

    // Up to size bytes of the stream, 0 at its end; at the deadline kills the program and
    // raises EAccessFileError.
    qint64 Read(char *data, qint64 size);

    // Stops the program at once (it has said all that will be used).
    void Kill();

    // Waits for the program's end, killing it at the deadline: empty when it exited with
    // status 0, else the reason it did not.
    QString Finish();

    // The program's peak resident memory in bytes, once Finish has returned.
    qint64 PeakMemory() const { return qint64(m_usage.ru_maxrss) * 1024; }

private:
    QString TimeOutReason() const;

    TLimits m_limits;
    QDeadlineTimer m_deadline;
    pid_t m_pid = -1;
    int m_pipe = -1;
    bool m_killed = false;
    bool m_timedOut = false;
    int m_status = 0;
    struct rusage m_usage{};
};
