#include "base/EscapedText.h"

void AppendEscaped(QString &out, const QString &text, TEscapeStyle style)
{
    const bool json = style == TEscapeStyle::Json;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += json ? QLatin1String("\\\"") : QLatin1String("\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.category() != QChar::Other_Control)
                out += c;
            else if (json)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        }
    }
}
