#pragma once

#include <QStringList>

// Lines of text with a Text view that joins them; a statement's SQL is held this way.
class TStringList
{
public:
    QString Text() const { return m_lines.size() == 1 ? m_lines.first() : m_lines.join(QLatin1Char('\n')); }
    void SetText(const QString &text);
    void Add(const QString &line) { m_lines.append(line); }
    qsizetype Count() const { return m_lines.size(); }

private:
    QStringList m_lines;
};
