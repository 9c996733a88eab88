#include "base/StringList.h"

void TStringList::SetText(const QString &text)
{
    // Lines end at CR LF, CR or LF; a final line break ends the last line without starting another.
    m_lines.clear();
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        m_lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        m_lines.append(text.mid(start));
}
