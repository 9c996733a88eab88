#include "base/TableText.h"

#include "base/EscapedText.h"
#include "base/NumberFormat.h"
#include "base/TextTrim.h"

#include <cmath>

namespace {

bool NeedsQuotes(const QString &cell, QChar separator)
{
    for (const QChar c : cell) {
        if (c == separator || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

// The first characters that make a spreadsheet read a cell as a formula (some skip a
// leading tab or carriage return and read on).
bool StartsAsFormula(const QString &cell)
{
    if (cell.isEmpty())
        return false;
    switch (cell.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

// All of the cell is one finite number in the locale's format, with nothing around it.
bool IsNumber(const QString &cell, const QLocale &locale)
{
    return TrimControls(cell).size() == cell.size() && std::isfinite(StrToFloatDef(cell, qQNaN(), locale));
}

struct TDelimited
{
    QChar separator;
    QLatin1String lineEnd;
    // Cells a spreadsheet would run as formulas are written as texts.
    bool guardFormulas;
};

// textColumns marks the cells that are texts whatever they look like; null for a line of texts.
void AppendDelimited(QString &out, const QStringList &cells, const TDelimited &style, const QList<bool> *textColumns,
                     const QLocale &numberLocale)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += style.separator;
        const QString &value = cells.at(i);
        const bool text = !textColumns || textColumns->value(i);
        const QString cell = style.guardFormulas && StartsAsFormula(value) && (text || !IsNumber(value, numberLocale))
                                 ? QLatin1Char('\'') + value
                                 : value;
        if (NeedsQuotes(cell, style.separator)) {
            out += u'"';
            out += QString(cell).replace(u'"', QLatin1String("\"\""));
            out += u'"';
        } else {
            out += cell;
        }
    }
    out += style.lineEnd;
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

// TSV, the plain text of the rows for pasting and for scripts, stays verbatim.
TDelimited DelimitedStyle(TTableFormat format)
{
    return format == TTableFormat::Csv ? TDelimited{u',', QLatin1String("\r\n"), true}
                                       : TDelimited{u'\t', QLatin1String("\n"), false};
}

void AppendRows(QString &out, const TTextTable &table, const TDelimited &style)
{
    for (const QStringList &row : table.rows)
        AppendDelimited(out, row, style, &table.textColumns, table.numberLocale);
}

} // namespace

QByteArray TableText(const TTextTable &table, TTableFormat format)
{
    if (format == TTableFormat::Json)
        return JsonText(table).toUtf8();
    const TDelimited style = DelimitedStyle(format);
    QString out;
    AppendDelimited(out, table.titles, style, nullptr, table.numberLocale);
    AppendRows(out, table, style);
    return out.toUtf8();
}

QByteArray TableRowsText(const TTextTable &table, TTableFormat format)
{
    QString out;
    AppendRows(out, table, DelimitedStyle(format));
    return out.toUtf8();
}

void AppendJsonString(QString &out, const QString &text)
{
    out += u'"';
    AppendEscaped(out, text, TEscapeStyle::Json);
    out += u'"';
}
