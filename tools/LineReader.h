#pragma once

#include <QString>

#include <functional>
#include <memory>

// The lines of a file descriptor (standard input), each without its line break and a
// carriage return before it, read through a buffer of its own. A line longer than a bound is
// read past, not kept, so that no input can fill the memory. Before it waits for input that
// has not come yet, it calls a hook: a filter hands on what it has answered so far while the
// next line is still being typed or made.
class TLineReader
{
public:
    TLineReader(int descriptor, qsizetype longestLine, std::function<void()> beforeWait);
    ~TLineReader();
    TLineReader(const TLineReader &) = delete;
    TLineReader &operator=(const TLineReader &) = delete;

    // The next line, or false at the end of the input or on a read error. tooLong: the line
    // was longer than the bound and is not given.
    bool Next(QString &line, bool &tooLong);
    // The errno of the read error that ended the input, 0 when it ended normally.
    int Error() const { return m_error; }

private:
    // Reads more input into the buffer; false at its end or on an error.
    bool Fill();

    int m_descriptor;
    qsizetype m_longestBytes;
    qsizetype m_longestLine;
    std::function<void()> m_beforeWait;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_begin = 0;
    qsizetype m_end = 0;
    bool m_ended = false;
    int m_error = 0;
};
