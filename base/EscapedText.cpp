#include "base/EscapedText.h"

#include <QStringView>

#include <iterator>

namespace {

// The characters written as a backslash and a letter (the double quote in JSON only), and
// those escapes, in the same order.
constexpr char16_t kShortEscaped[] = u"\\\n\r\t\"";
constexpr const char *kShortEscapes[] = {"\\\\", "\\n", "\\r", "\\t", "\\\""};

} // namespace

void AppendEscaped(QString &out, const QString &text, TEscapeStyle style)
{
    const bool json = style == TEscapeStyle::Json;
    for (const QChar c : text) {
        const qsizetype shortEscape = QStringView(kShortEscaped, std::size(kShortEscapes)).indexOf(c);
        if (shortEscape >= 0 && (json || c != u'"'))
            out += QLatin1String(kShortEscapes[shortEscape]);
        else if (c.category() != QChar::Other_Control)
            out += c;
        else if (json)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
}
