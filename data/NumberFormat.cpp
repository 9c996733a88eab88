#include "data/NumberFormat.h"

#include "data/TextTrim.h"

#include <charconv>
#include <cmath>

QLocale UserNumberLocale()
{
    // Set up once per default locale (the system's, unless the program chose another):
    // changing the options copies the locale's data.
    thread_local QLocale base;
    thread_local QLocale configured = [] {
        QLocale locale = base;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale;
    }();
    const QLocale current;
    if (current != base) {
        base = current;
        configured = current;
        configured.setNumberOptions(QLocale::OmitGroupSeparator);
    }
    return configured;
}

QString FloatToStr(double value, const QLocale &locale)
{
    return locale.toString(value, 'g', 15);
}

namespace {

// Plain numbers ("-122.4153" in the locale's signs) are read directly; QLocale's parser,
// which also knows grouping and exponents, costs about a hundred times as much.
bool ParsePlain(const QString &text, const QLocale &locale, double &value)
{
    const QString point = locale.decimalPoint();
    const QString minus = locale.negativeSign();
    if (point.size() != 1 || minus.size() != 1 || text.size() > 40)
        return false;
    char ascii[48];
    qsizetype n = 0;
    bool digits = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ascii[n++] = char(c.unicode());
            digits = true;
        } else if (c == point.at(0)) {
            ascii[n++] = '.';
        } else if (c == minus.at(0) && i == 0) {
            ascii[n++] = '-';
        } else {
            return false;
        }
    }
    const auto [end, ec] = std::from_chars(ascii, ascii + n, value, std::chars_format::fixed);
    return digits && ec == std::errc() && end == ascii + n;
}

} // namespace

double StrToFloatDef(const QString &text, double fallback, const QLocale &locale)
{
    const QString trimmed = TrimControls(text);
    double value = 0;
    bool ok = ParsePlain(trimmed, locale, value);
    if (!ok)
        value = locale.toDouble(trimmed, &ok);
    return ok && std::isfinite(value) ? value : fallback;
}
