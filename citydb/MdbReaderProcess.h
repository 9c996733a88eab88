#pragma once

#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <sys/types.h>

// One run of the Access reader program in a process of its own, as libmdb needs: standard
// input, output and error on /dev/null (libmdb prints on its own), an empty environment,
// no core dump, no file written, an address-space limit, a CPU-time limit, and a limit on
// the time spent waiting for it, after which it is killed; it is killed too when the thread
// that started it ends. Its row stream arrives on a pipe at file descriptor 3.
//
// Both time limits stand still while the job is stopped (Ctrl-Z, SIGSTOP): the reader uses
// no processor time then, and a wait is counted only in short slices, so the hours of a
// stop count as one slice.
class TMdbReaderProcess
{
public:
    struct TLimits
    {
        qint64 addressSpace = 0; // bytes
        int seconds = 0;         // of processor time
        int waitSeconds = 0;     // of waiting for the reader; 0 for as many as seconds
    };

    // Starts the program; raises EAccessFileError when it cannot.
    TMdbReaderProcess(const QString &program, const QStringList &arguments, const TLimits &limits);
    // Kills and reaps a program still running.
    ~TMdbReaderProcess();
    TMdbReaderProcess(const TMdbReaderProcess &) = delete;
    TMdbReaderProcess &operator=(const TMdbReaderProcess &) = delete;

    // Up to size bytes of the stream, 0 at its end; when the wait runs out, kills the
    // program and raises EAccessFileError.
    qint64 Read(char *data, qint64 size);

    // Stops the program at once (it has said all that will be used).
    void Kill();

    // Waits for the program's end, killing it when the wait runs out: empty when it exited
    // with status 0, else the reason it did not.
    QString Finish();

    // The program's peak resident memory in bytes, once Finish has returned.
    qint64 PeakMemory() const { return qint64(m_usage.ru_maxrss) * 1024; }

private:
    QString TimeOutReason() const;
    int WaitSeconds() const;
    // Counts the time since the last call as waited, a slice at most; kills the program and
    // gives true when the wait has run out.
    bool WaitRanOut();

    TLimits m_limits;
    qint64 m_waitedMs = 0;
    qint64 m_lastLookMs = 0;
    pid_t m_pid = -1;
    int m_pipe = -1;
    bool m_killed = false;
    bool m_timedOut = false;
    int m_status = 0;
    struct rusage m_usage{};
};
