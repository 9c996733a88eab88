#include "citydb/MdbReaderProcess.h"

#include "citydb/AccessFileError.h"
#include "citydb/MdbStreamFormat.h"
#include "base/FileNameBytes.h"

#include <QFile>

#include <chrono>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// The longest stretch of waiting counted at once: a look at the reader's pipe or state ends
// within it unless the program was stopped.
constexpr qint64 kSliceMs = 250;

qint64 NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Between fork and exec only async-signal-safe calls: the parent may have threads.
[[noreturn]] void RunChild(const char *program, char *const argv[], int devNull, int pipeWrite,
                           const TMdbReaderProcess::TLimits &limits, pid_t parent)
{
    // The reader ends with the program that reads its stream, however that ends (a signal
    // does not wait for its time limits); a parent gone before this call is seen as well.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        _exit(126);
    // Out of the way of the descriptors 0 to 3 first, so no dup2 below overwrites another.
    const int null = fcntl(devNull, F_DUPFD, 10);
    const int stream = fcntl(pipeWrite, F_DUPFD, 10);
    if (null < 0 || stream < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0
        || dup2(null, STDERR_FILENO) < 0 || dup2(stream, MdbStream::kDescriptor) < 0)
        _exit(126);
    close_range(MdbStream::kDescriptor + 1, ~0U, 0);

    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlim_t seconds = rlim_t(limits.seconds);
    const struct rlimit addressSpace{rlim_t(limits.addressSpace), rlim_t(limits.addressSpace)};
    const struct rlimit cpu{seconds, seconds + 1};
    const struct rlimit nothing{0, 0};
    if (setrlimit(RLIMIT_AS, &addressSpace) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0
        || setrlimit(RLIMIT_CORE, &nothing) != 0 || setrlimit(RLIMIT_FSIZE, &nothing) != 0)
        _exit(126);
    char *const environment[] = {nullptr};
    execve(program, argv, environment);
    _exit(127);
}

} // namespace

TMdbReaderProcess::TMdbReaderProcess(const QString &program, const QStringList &arguments, const TLimits &limits)
    : m_limits(limits), m_lastLookMs(NowMs())
{
    const QByteArray path = FileNameBytes(program);
    std::vector<QByteArray> words{path};
    for (const QString &argument : arguments)
        words.push_back(FileNameBytes(argument));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    if (::access(path.constData(), X_OK) != 0)
        throw EAccessFileError(QStringLiteral("cannot run the reader %1: %2").arg(program, QString::fromLocal8Bit(std::strerror(errno))));
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw EAccessFileError(QStringLiteral("cannot make a pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = devNull < 0 ? -1 : fork();
    if (pid == 0)
        RunChild(path.constData(), argv.data(), devNull, pipeEnds[1], limits, parent);
    const int error = errno;
    ::close(pipeEnds[1]);
    if (devNull >= 0)
        ::close(devNull);
    if (pid < 0) {
        ::close(pipeEnds[0]);
        throw EAccessFileError(QStringLiteral("cannot start the reader: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    m_pid = pid;
    m_pipe = pipeEnds[0];
}

TMdbReaderProcess::~TMdbReaderProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (m_pipe >= 0)
        ::close(m_pipe);
}

QString TMdbReaderProcess::TimeOutReason() const
{
    return QStringLiteral("the reader did not finish within %1 seconds").arg(WaitSeconds());
}

int TMdbReaderProcess::WaitSeconds() const
{
    return m_limits.waitSeconds > 0 ? m_limits.waitSeconds : m_limits.seconds;
}

bool TMdbReaderProcess::WaitRanOut()
{
    const qint64 now = NowMs();
    m_waitedMs += qBound<qint64>(0, now - m_lastLookMs, kSliceMs);
    m_lastLookMs = now;
    if (m_waitedMs < qint64(WaitSeconds()) * 1000 || m_killed)
        return false;
    Kill();
    m_timedOut = true;
    return true;
}

qint64 TMdbReaderProcess::Read(char *data, qint64 size)
{
    // The time spent on the rows between two reads is not waiting.
    m_lastLookMs = NowMs();
    for (;;) {
        struct pollfd ready{m_pipe, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(kSliceMs));
        if (polled < 0 && errno != EINTR)
            throw EAccessFileError(QStringLiteral("cannot wait for the reader: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (WaitRanOut())
            throw EAccessFileError(TimeOutReason());
        if (polled <= 0)
            continue;
        const ssize_t got = ::read(m_pipe, data, size_t(size));
        if (got >= 0)
            return got;
        if (errno != EINTR && errno != EAGAIN)
            throw EAccessFileError(QStringLiteral("cannot read from the reader: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
}

void TMdbReaderProcess::Kill()
{
    if (m_pid > 0 && !m_killed) {
        ::kill(m_pid, SIGKILL);
        m_killed = true;
    }
}

QString TMdbReaderProcess::Finish()
{
    if (m_pid > 0) {
        // The stream has ended, so the program is leaving: poll briefly for its end.
        struct timespec pause{0, 1000000};
        m_lastLookMs = NowMs();
        for (;;) {
            const pid_t done = wait4(m_pid, &m_status, WNOHANG, &m_usage);
            if (done == m_pid)
                break;
            if (done < 0 && errno != EINTR)
                return QStringLiteral("cannot wait for the reader: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            if (done == 0)
                WaitRanOut();
            nanosleep(&pause, nullptr);
            pause.tv_nsec = qMin<long>(pause.tv_nsec * 2, 50000000);
        }
        m_pid = -1;
    }
    if (m_timedOut)
        return TimeOutReason();
    if (WIFEXITED(m_status))
        return WEXITSTATUS(m_status) == 0 ? QString() : QStringLiteral("the reader failed with exit status %1").arg(WEXITSTATUS(m_status));
    const int signal = WTERMSIG(m_status);
    if (signal == SIGKILL && m_killed)
        return QString();
    if (signal == SIGXCPU)
        return QStringLiteral("the reader used more than %1 seconds of processor time").arg(m_limits.seconds);
    // Under the address-space limit an allocation fails and GLib aborts (or the code that
    // trusted it crashes); a reader close to the limit ran out of memory.
    if (PeakMemory() > m_limits.addressSpace / 2)
        return QStringLiteral("the reader ran out of memory (its limit is %1 MiB)").arg(m_limits.addressSpace >> 20);
    return QStringLiteral("the reader crashed (signal %1, %2)").arg(signal).arg(QString::fromLocal8Bit(strsignal(signal)));
}
