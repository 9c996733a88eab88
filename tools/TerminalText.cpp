#include "tools/TerminalText.h"

#include "base/EscapedText.h"

QString TerminalText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    AppendEscaped(shown, text, TEscapeStyle::Terminal);
    return shown;
}
