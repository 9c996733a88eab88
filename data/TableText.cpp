#include "data/TableText.h"

namespace {

bool NeedsQuotes(const QString &cell, QChar separator)
{
    for (const QChar c : cell) {
        if (c == separator || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

void AppendDelimited(QString &out, const QStringList &cells, QChar separator, QLatin1String lineEnd)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += separator;
        const QString &cell = cells.at(i);
        if (NeedsQuotes(cell, separator)) {
            out += u'"';
            out += QString(cell).replace(u'"', QLatin1String("\"\""));
            out += u'"';
        } else {
            out += cell;
        }
    }
    out += lineEnd;
}

void AppendJsonString(QString &out, const QString &text)
{
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("\\\"");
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
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
}

QString JsonText(const TTextTable &table)
{
    if (table.rows.isEmpty())
        return QStringLiteral("[]\n");
    QString out = QStringLiteral("[\n");
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const QStringList &row = table.rows.at(r);
        out += QLatin1String("  {");
        for (qsizetype c = 0; c < table.titles.size(); ++c) {
            if (c > 0)
                out += QLatin1String(", ");
            AppendJsonString(out, table.titles.at(c));
            out += QLatin1String(": ");
            AppendJsonString(out, row.value(c));
        }
        out += r + 1 < table.rows.size() ? QLatin1String("},\n") : QLatin1String("}\n");
    }
    out += QLatin1String("]\n");
    return out;
}

} // namespace

QByteArray TableText(const TTextTable &table, TTableFormat format)
{
    if (format == TTableFormat::Json)
        return JsonText(table).toUtf8();
    const QChar separator = format == TTableFormat::Csv ? QChar(u',') : QChar(u'\t');
    const QLatin1String lineEnd = format == TTableFormat::Csv ? QLatin1String("\r\n") : QLatin1String("\n");
    QString out;
    AppendDelimited(out, table.titles, separator, lineEnd);
    for (const QStringList &row : table.rows)
        AppendDelimited(out, row, separator, lineEnd);
    return out.toUtf8();
}
