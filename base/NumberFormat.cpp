#include "base/NumberFormat.h"

#include "base/TextTrim.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

const QLocale &UserNumberLocale()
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

// What writing and reading numbers needs of a locale.
struct TLocaleSigns
{
    // The signs as they are read, without format marks.
    QString point;
    QString minus;
    QString plus;
    QString exponent;
    // Whether the locale writes a number as C does but for its decimal point and exponent
    // letter (ASCII digits, '-' and '+', one character for each of the two), and those two.
    bool plain = false;
    QChar plainPoint;
    QChar plainExponent;
};

TLocaleSigns SignsOf(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    const QString minus = locale.negativeSign();
    const QString plus = locale.positiveSign();
    const QString exponent = locale.exponential();
    TLocaleSigns signs;
    signs.point = WithoutMarks(point);
    signs.minus = WithoutMarks(minus);
    signs.plus = WithoutMarks(plus);
    signs.exponent = WithoutMarks(exponent);
    signs.plain = point.size() == 1 && exponent.size() == 1 && locale.zeroDigit() == QLatin1String("0") &&
                  minus == QLatin1String("-") && plus == QLatin1String("+");
    if (signs.plain) {
        signs.plainPoint = point.at(0);
        signs.plainExponent = exponent.at(0);
    }
    return signs;
}

// Looked up once per locale and thread: QLocale makes each sign a new string.
const TLocaleSigns &Signs(const QLocale &locale)
{
    thread_local QLocale known;
    thread_local TLocaleSigns signs = SignsOf(known);
    if (locale != known) {
        known = locale;
        signs = SignsOf(locale);
    }
    return signs;
}

} // namespace

QString FloatToStr(double value, const QLocale &locale)
{
    // QLocale takes thousands of instructions a number, which every coordinate shown pays.
    // A value whose shortest text has at most 15 significant digits has those digits as its
    // 15-digit form too, however a tie would be rounded; in a locale of plain signs they are
    // written here as QLocale writes them (as C's %.15g does). Zero (whose sign QLocale
    // drops), subnormal values (whose shortest text has fewer digits than their 15-digit
    // form), longer values (which QLocale rounds half away from zero) and other signs are
    // QLocale's to write.
    const TLocaleSigns &signs = Signs(locale);
    char shortest[32];
    const char *end = shortest;
    if (signs.plain && std::isfinite(value) && std::fabs(value) >= std::numeric_limits<double>::min())
        end = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific).ptr;
    // "-d.ddde-xx": the digits, then the exponent.
    char digits[20];
    int count = 0;
    const char *c = shortest;
    for (; c != end && *c != 'e'; ++c) {
        if (*c >= '0' && *c <= '9' && count < int(sizeof digits))
            digits[count++] = *c;
    }
    if (count == 0 || count > kFloatDigits)
        return locale.toString(value, 'g', kFloatDigits);
    int exponent = 0;
    std::from_chars(c + (c[1] == '+' ? 2 : 1), end, exponent);

    // At most 15 digits, a sign, a point, leading zeros down to 1e-4 or an exponent.
    QChar written[32];
    int length = 0;
    const auto put = [&](QChar character) { written[length++] = character; };
    const auto putDigits = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            put(QLatin1Char(digits[i]));
    };
    if (value < 0)
        put(u'-');
    if (exponent < -4 || exponent >= kFloatDigits) {
        putDigits(0, 1);
        if (count > 1) {
            put(signs.plainPoint);
            putDigits(1, count);
        }
        put(signs.plainExponent);
        put(exponent < 0 ? u'-' : u'+');
        const int magnitude = std::abs(exponent);
        if (magnitude >= 100)
            put(QLatin1Char(char('0' + magnitude / 100)));
        put(QLatin1Char(char('0' + magnitude / 10 % 10)));
        put(QLatin1Char(char('0' + magnitude % 10)));
    } else if (exponent < 0) {
        put(u'0');
        put(signs.plainPoint);
        for (int zero = exponent + 1; zero < 0; ++zero)
            put(u'0');
        putDigits(0, count);
    } else {
        const int whole = exponent + 1;
        putDigits(0, std::min(count, whole));
        for (int zero = count; zero < whole; ++zero)
            put(u'0');
        if (count > whole) {
            put(signs.plainPoint);
            putDigits(whole, count);
        }
    }
    return QString(written, length);
}

namespace {

// A number in the locale's own signs and digits (as FloatToStr writes it in any locale:
// native digits, bidi marks, a locale's minus and exponent) turned into ASCII and read
// directly; QLocale's parser, which also knows grouping, costs about a hundred times as
// much and cannot read back what some locales write.
// The text in ASCII when it holds only ASCII digits and a plain locale's signs, as FloatToStr
// writes them there; else empty.
std::string_view PlainAscii(const QString &text, const TLocaleSigns &signs, char (&ascii)[80])
{
    if (!signs.plain || (signs.plainExponent != u'e' && signs.plainExponent != u'E'))
        return {};
    qsizetype n = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            ascii[n++] = char(c.unicode());
        else if (c == u'e' || c == u'E')
            ascii[n++] = 'e';
        else if (c == signs.plainPoint)
            ascii[n++] = '.';
        else if (c == u'-' || c == QChar(0x2212))
            ascii[n++] = '-';
        else if (c == u'+' && n > 0)
            ascii[n++] = '+';
        else
            return {};
    }
    return std::string_view(ascii, size_t(n));
}

bool ParsePlain(const QString &text, const QLocale &locale, double &value)
{
    if (text.size() > 64)
        return false;
    const TLocaleSigns &signs = Signs(locale);
    char ascii[80];
    if (const std::string_view plainAscii = PlainAscii(text, signs, ascii); !plainAscii.empty()) {
        const auto [end, ec] = std::from_chars(plainAscii.data(), plainAscii.data() + plainAscii.size(), value,
                                               std::chars_format::general);
        return ec == std::errc() && end == plainAscii.data() + plainAscii.size() &&
               std::any_of(plainAscii.begin(), plainAscii.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    const QString plain = WithoutMarks(text);
    const QString &point = signs.point;
    const QString &minus = signs.minus;
    const QString &plus = signs.plus;
    const QString &exponent = signs.exponent;
    const auto at = [&](qsizetype i, const QString &symbol, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
        return !symbol.isEmpty() && QStringView(plain).mid(i).startsWith(symbol, cs);
    };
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
