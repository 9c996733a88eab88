/*
 * Splits the bytes of a descriptor into lines through one fixed buffer. Next scans the bytes
 * between m_begin and m_end for a newline and calls Fill whenever they run out, so one line may
 * span many refills. Fill first polls without waiting and calls the hook only when no input is
 * ready yet.
 */
#include "tools/LineReader.h"

#include <QByteArray>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr qsizetype kBufferSize = 1 << 16;

} // namespace

TLineReader::TLineReader(int descriptor, qsizetype longestLine, std::function<void()> beforeWait)
    // A character takes at most four bytes in UTF-8.
    : m_descriptor(descriptor), m_longestBytes(4 * longestLine), m_longestLine(longestLine),
      m_beforeWait(std::move(beforeWait)), m_buffer(new char[kBufferSize])
{
}

TLineReader::~TLineReader() = default;

bool TLineReader::Fill()
{
    if (m_ended)
        return false;
    pollfd ready{m_descriptor, POLLIN, 0};
    if (poll(&ready, 1, 0) == 0 && m_beforeWait)
        m_beforeWait();
    for (;;) {
        const ssize_t n = read(m_descriptor, m_buffer.get(), size_t(kBufferSize));
        if (n > 0) {
            m_begin = 0;
            m_end = n;
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes is the end of the input and leaves the error at 0; after this, Fill
        // never reads again.
        m_error = n < 0 ? errno : 0;
        m_ended = true;
        return false;
    }
}

bool TLineReader::Next(QString &line, bool &tooLong)
{
    QByteArray bytes;
    tooLong = false;
    if (m_begin == m_end && !Fill())
        return false;
    for (;;) {
        const char *start = m_buffer.get() + m_begin;
        const char *end = m_buffer.get() + m_end;
        const char *newline = std::find(start, end, '\n');
        // Only the first bytes past the bound are kept, enough to tell that the line is too long.
        const qsizetype room = std::max<qsizetype>(0, m_longestBytes + 1 - bytes.size());
        bytes.append(start, std::min<qsizetype>(newline - start, room));
        // Example: a bound of 10 characters gives 40 bytes, so at most 41 bytes are kept and a
        // 42nd sets this.
        tooLong = tooLong || newline - start > room;
        m_begin = newline - m_buffer.get();
        if (newline != end) {
            ++m_begin;
            break;
        }
        // A last line without a newline is still given: a failed Fill only ends the scan.
        if (!Fill())
            break;
    }
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    line = QString::fromUtf8(bytes);
    // The byte bound allows four bytes a character, so this catches lines inside it but over the
    // bound in characters, such as 15 ASCII bytes against a bound of 10.
    tooLong = tooLong || line.size() > m_longestLine;
    return true;
}
