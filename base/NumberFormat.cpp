#include "base/NumberFormat.h"

#include "base/TextTrim.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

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

namespace {

// The C locale's general format of a normal or zero number whose shortest text that reads
// back to it has at most 15 digits, written directly: QLocale takes ten times as long, and
// lokara-lookup writes hundreds of thousands of numbers. Those digits are also the number
// rounded to 15 digits, so the text is Qt's own; any other number is left to Qt (empty).
QString PlainGeneral(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    if (!std::isfinite(value) || std::fabs(value) < std::numeric_limits<double>::min())
        return QString();
    // "-d.ddde+XX": the shortest digits and the decimal exponent.
    char scientific[32];
    const char *end = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
    const char *p = scientific + (value < 0);
    char digits[20];
    int count = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            digits[count++] = *p;
    }
    if (count > kFloatDigits)
        return QString();
    const bool negativeExponent = p[1] == '-';
    int exponent = 0;
    std::from_chars(p + 2, end, exponent);
    if (negativeExponent)
        exponent = -exponent;

    char text[48];
    int n = 0;
    if (value < 0)
        text[n++] = '-';
    const auto append = [&](const char *from, int length) {
        std::memcpy(text + n, from, size_t(length));
        n += length;
    };
    // As printf's %g: an exponent for numbers below 1e-4 and from 1e15 on, at least two digits.
    if (exponent < -4 || exponent >= kFloatDigits) {
        text[n++] = digits[0];
        if (count > 1) {
            text[n++] = '.';
            append(digits + 1, count - 1);
        }
        text[n++] = 'e';
        text[n++] = negativeExponent ? '-' : '+';
        if (std::abs(exponent) < 10)
            text[n++] = '0';
        n = int(std::to_chars(text + n, text + sizeof text, std::abs(exponent)).ptr - text);
    } else if (exponent < 0) {
        text[n++] = '0';
        text[n++] = '.';
        for (int i = 1; i < -exponent; ++i)
            text[n++] = '0';
        append(digits, count);
    } else {
        for (int i = 0; i <= exponent; ++i)
            text[n++] = i < count ? digits[i] : '0';
        if (count > exponent + 1) {
            text[n++] = '.';
            append(digits + exponent + 1, count - exponent - 1);
        }
    }
    return QString::fromLatin1(text, n);
}

} // namespace

QString FloatToStr(double value, const QLocale &locale)
{
    if (locale.language() == QLocale::C && locale.numberOptions() == QLocale::OmitGroupSeparator) {
        const QString plain = PlainGeneral(value);
        if (!plain.isEmpty())
            return plain;
    }
    return locale.toString(value, 'g', kFloatDigits);
}

namespace {

// Bidi and other format marks: some locales put them around signs and numbers.
QString WithoutMarks(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Format)
            plain += c;
    }
    return plain;
}

// A number in the locale's own signs and digits (as FloatToStr writes it in any locale:
// native digits, bidi marks, a locale's minus and exponent) turned into ASCII and read
// directly; QLocale's parser, which also knows grouping, costs about a hundred times as
// much and cannot read back what some locales write.
bool ParsePlain(const QString &text, const QLocale &locale, double &value)
{
    if (text.size() > 64)
        return false;
    const QString plain = WithoutMarks(text);
    const QString point = WithoutMarks(locale.decimalPoint());
    const QString minus = WithoutMarks(locale.negativeSign());
    const QString plus = WithoutMarks(locale.positiveSign());
    const QString exponent = WithoutMarks(locale.exponential());
    const auto at = [&](qsizetype i, const QString &symbol, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
        return !symbol.isEmpty() && QStringView(plain).mid(i).startsWith(symbol, cs);
    };
    char ascii[80];
    qsizetype n = 0;
    bool digits = false;
    for (qsizetype i = 0; i < plain.size();) {
        const QChar c = plain.at(i);
        if (c.category() == QChar::Number_DecimalDigit) {
            ascii[n++] = char('0' + c.digitValue());
            digits = true;
            ++i;
        } else if (at(i, exponent, Qt::CaseInsensitive) || c == u'e' || c == u'E') {
            ascii[n++] = 'e';
            i += at(i, exponent, Qt::CaseInsensitive) ? exponent.size() : 1;
        } else if (at(i, point)) {
            ascii[n++] = '.';
            i += point.size();
        } else if (at(i, minus) || c == u'-' || c == QChar(0x2212)) {
            ascii[n++] = '-';
            i += at(i, minus) ? minus.size() : 1;
        } else if (at(i, plus) || c == u'+') {
            // from_chars takes no plus sign before the number; one after the exponent is fine.
            if (n > 0)
                ascii[n++] = '+';
            i += at(i, plus) ? plus.size() : 1;
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    const auto [end, ec] = std::from_chars(ascii, ascii + n, value, std::chars_format::general);
    return ec == std::errc() && end == ascii + n;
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
