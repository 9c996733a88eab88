#include "base/StringList.h"

#include <algorithm>

void TStringList::SetText(const QString &text)
{
    // Lines end at CR LF, CR or LF; a final line break ends the last line without starting another.
    m_lines.clear();
    const QStringView view(text);
    const qsizetype size = text.size();
    qsizetype nextLf = view.indexOf(u'\n');
    qsizetype nextCr = view.indexOf(u'\r');
    qsizetype start = 0;
    while (start < size) {
        if (nextLf >= 0 && nextLf < start)
            nextLf = view.indexOf(u'\n', start);
        if (nextCr >= 0 && nextCr < start)
            nextCr = view.indexOf(u'\r', start);
        if (nextLf < 0 && nextCr < 0) {
            m_lines.append(text.mid(start));
            break;
        }
        const qsizetype end = nextLf < 0 ? nextCr : nextCr < 0 ? nextLf : std::min(nextLf, nextCr);
        m_lines.append(text.mid(start, end - start));
        start = end + (end == nextCr && end + 1 < size && text.at(end + 1) == u'\n' ? 2 : 1);
    }
}
