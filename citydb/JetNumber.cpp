/*
 * Turns the stored little-endian bytes of an Access number column into a double, and names column
 * types for messages. JetNumber first checks that the byte count fits the type. Single and
 * Currency values go through decimal text, so the double matches the decimal that the value stands
 * for. IsJetNumberType accepts exactly the six types that JetNumber reads.
 */
#include "citydb/JetNumber.h"

#include "citydb/MdbStreamFormat.h"

#include <QString>
#include <QtEndian>

#include <charconv>
#include <cstdint>

namespace {

// Reads sizeof(T) bytes from the start with no length check, so callers must check the size first.
template<typename T>
T LittleEndian(const QByteArray &stored)
{
    return qFromLittleEndian<T>(stored.constData());
}

// The double nearest to a decimal written in C's notation.
double FromDecimal(const char *first, const char *last)
{
    double value = 0;
    // The text always comes from to_chars here, so the result is not checked; on a failed parse,
    // value would stay 0.
    std::from_chars(first, last, value);
    return value;
}

double FromSingle(float single)
{
    char text[64];
    // For example, 0.1f is 0.100000001490116… as a double; to_chars gives "0.1", so the result is
    // the double 0.1. If to_chars fails, the plain widened value is used.
    const auto [end, error] = std::to_chars(text, text + sizeof text, single);
    return error == std::errc() ? FromDecimal(text, end) : double(single);
}

// Currency is a count of ten-thousandths in 64 bits.
double FromCurrency(std::int64_t tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // The magnitude as unsigned: the most negative count has no positive counterpart.
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(tenThousandths) : std::uint64_t(tenThousandths);
    char text[64];
    char *out = text;
    if (negative)
        *out++ = '-';
    // Integer part first, then exactly four fraction digits with leading zeros: a count of 50
    // gives "0.0050", and -12345 gives "-1.2345".
    out = std::to_chars(out, text + sizeof text, magnitude / 10000).ptr;
    *out++ = '.';
    const unsigned fraction = unsigned(magnitude % 10000);
    for (unsigned scale = 1000; scale > 0; scale /= 10)
        *out++ = char('0' + fraction / scale % 10);
    return FromDecimal(text, out);
}

} // namespace

std::optional<double> JetNumber(int jetType, const QByteArray &stored)
{
    // A stored value of any other length gives nothing, rather than reading too few or too many
    // bytes.
    const auto sized = [&](qsizetype size) { return stored.size() == size; };
    switch (jetType) {
    case MdbStream::JetByte:
        // Byte is unsigned (0 to 255); Integer and Long Integer are signed.
        return sized(1) ? std::optional<double>(std::uint8_t(stored.at(0))) : std::nullopt;
    case MdbStream::JetInteger:
        return sized(2) ? std::optional<double>(LittleEndian<std::int16_t>(stored)) : std::nullopt;
    case MdbStream::JetLongInteger:
        return sized(4) ? std::optional<double>(LittleEndian<std::int32_t>(stored)) : std::nullopt;
    case MdbStream::JetSingle:
        return sized(4) ? std::optional<double>(FromSingle(LittleEndian<float>(stored))) : std::nullopt;
    case MdbStream::JetDouble:
        return sized(8) ? std::optional<double>(LittleEndian<double>(stored)) : std::nullopt;
    case MdbStream::JetCurrency:
        return sized(8) ? std::optional<double>(FromCurrency(LittleEndian<std::int64_t>(stored))) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// Must list the same types as JetNumber's cases, or a column would be accepted that JetNumber then
// cannot read.
bool IsJetNumberType(int jetType)
{
    switch (jetType) {
    case MdbStream::JetByte:
    case MdbStream::JetInteger:
    case MdbStream::JetLongInteger:
    case MdbStream::JetSingle:
    case MdbStream::JetDouble:
    case MdbStream::JetCurrency:
        return true;
    default:
        return false;
    }
}

QString JetTypeName(int jetType)
{
    switch (jetType) {
    case MdbStream::JetBoolean:
        return QStringLiteral("Yes/No");
    case MdbStream::JetByte:
        return QStringLiteral("Byte");
    case MdbStream::JetInteger:
        return QStringLiteral("Integer");
    case MdbStream::JetLongInteger:
        return QStringLiteral("Long Integer");
    case MdbStream::JetCurrency:
        return QStringLiteral("Currency");
    case MdbStream::JetSingle:
        return QStringLiteral("Single");
    case MdbStream::JetDouble:
        return QStringLiteral("Double");
    case MdbStream::JetDateTime:
        return QStringLiteral("Date/Time");
    case MdbStream::JetBinary:
        return QStringLiteral("Binary");
    case MdbStream::JetText:
        return QStringLiteral("Text");
    case MdbStream::JetOle:
        return QStringLiteral("OLE Object");
    case MdbStream::JetMemo:
        return QStringLiteral("Memo");
    case MdbStream::JetGuid:
        return QStringLiteral("Replication ID");
    case MdbStream::JetDecimal:
        return QStringLiteral("Decimal");
    default:
        // An unknown type is shown by its number, such as "type 99".
        return QStringLiteral("type %1").arg(jetType);
    }
}
