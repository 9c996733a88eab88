#include "search/RadiusSearch.h"

#include "base/NumberFormat.h"

#include <QStringList>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <charconv>
#include <cstring>

// The half-widths hold their decimals to a 64-bit significand.
static_assert(LDBL_MANT_DIG == 64, "long double must be x87 extended precision");

namespace {

const char kSelect[] = "SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM USCITIESDATA WHERE ";
const char kCondition[] = "(LATITUDE BETWEEN %f AND %f) AND (LONGITUDE BETWEEN %f AND %f)";
const char kOrder[] = " ORDER BY CITY, ZIPCODE ";

const long double kLatitudeHalfWidths[kRadiusMiles.size()] = {0.143L, 0.286L, 0.428L, 0.571L, 0.715L};

// By radius item, then band 70, 60, 50, 40, 30.
const long double kLongitudeHalfWidths[kRadiusMiles.size()][5] = {
    {0.433L, 0.286L, 0.226L, 0.1875L, 0.167L},
    {0.867L, 0.571L, 0.453L, 0.375L, 0.333L},
    {1.3L, 0.857L, 0.679L, 0.5625L, 0.5L},
    {1.73L, 1.14L, 0.905L, 0.75L, 0.667L},
    {2.17L, 1.43L, 1.13L, 0.9375L, 0.833L},
};

int BandColumn(int band)
{
    return (70 - band) / 10;
}

// Adds one unit in the last place of a decimal digit string, carrying to the left;
// gives the new length.
int IncrementDigits(char *digits, int length)
{
    for (int i = length - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return length;
        }
        digits[i] = '0';
    }
    std::memmove(digits + 1, digits, size_t(length));
    digits[0] = '1';
    return length + 1;
}

} // namespace

QStringList RadiusCaptions()
{
    QStringList captions;
    for (const int miles : kRadiusMiles)
        captions << QString::number(miles);
    return captions;
}

int RadiusItem(const QString &miles)
{
    return int(RadiusCaptions().indexOf(miles));
}

int LatitudeBand(double latitude)
{
    if (latitude >= 65)
        return 70;
    if (latitude >= 55)
        return 60;
    if (latitude >= 45)
        return 50;
    if (latitude >= 35)
        return 40;
    return 30;
}

long double LatitudeHalfWidth(int radiusIndex)
{
    return kLatitudeHalfWidths[radiusIndex];
}

long double LongitudeHalfWidth(int radiusIndex, int band)
{
    return kLongitudeHalfWidths[radiusIndex][BandColumn(band)];
}

TRadiusBounds RadiusBounds(double latitude, double longitude, int radiusIndex)
{
    const long double latitudeHalf = LatitudeHalfWidth(radiusIndex);
    const long double longitudeHalf = LongitudeHalfWidth(radiusIndex, LatitudeBand(latitude));
    const long double lat = latitude;
    const long double lon = longitude;
    return {double(lat - latitudeHalf), double(lat + latitudeHalf), double(lon - longitudeHalf),
            double(lon + longitudeHalf)};
}

namespace {

// StatementNumber's text written into out (room for 32 characters); gives its length.
int WriteStatementNumber(double value, char *out)
{
    // Step one: 18 significant digits, to nearest ("d.ddddddddddddddddde±x").
    char scientific[40];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                       std::chars_format::scientific, 17);
    char digits[18];
    digits[0] = scientific[0];
    std::copy(scientific + 2, scientific + 19, digits + 1);
    // The exponent ("e+01", "e-05"); to_chars writes no terminating NUL, so read within its output.
    const char *sign = std::find(scientific, written.ptr, 'e') + 1;
    int exponent = 0;
    std::from_chars(sign + 1, written.ptr, exponent);
    if (*sign == '-')
        exponent = -exponent;

    // Step two: keep the digits down to the second decimal; the next digit rounds up from 5.
    // Statement numbers are coordinates, far below 10^16, so the kept digits fit the buffer.
    const int kept = std::clamp(exponent + 3, 0, 24);
    char whole[32];
    int length = 0;
    for (; length < kept; ++length)
        whole[length] = length < 18 ? digits[length] : '0';
    if (length == 0)
        whole[length++] = '0';
    if (exponent + 3 >= 0 && kept < 18 && digits[kept] >= '5')
        length = IncrementDigits(whole, length);
    if (length < 3) {
        const int pad = 3 - length;
        std::memmove(whole + pad, whole, size_t(length));
        std::fill(whole, whole + pad, '0');
        length = 3;
    }

    char *at = out;
    if (value < 0)
        *at++ = '-';
    at = std::copy(whole, whole + length - 2, at);
    *at++ = '.';
    at = std::copy(whole + length - 2, whole + length, at);
    return int(at - out);
}

} // namespace

QString StatementNumber(double value)
{
    char text[32];
    return QString::fromLatin1(text, WriteStatementNumber(value, text));
}

namespace {

// Writes the condition with each "%f" replaced by the next bound; gives its length.
int WriteRadiusCondition(const TRadiusBounds &bounds, char *out)
{
    const double numbers[4] = {bounds.lowestLatitude, bounds.highestLatitude, bounds.lowestLongitude,
                               bounds.highestLongitude};
    int length = 0;
    int next = 0;
    for (const char *c = kCondition; *c; ++c) {
        if (c[0] == '%' && c[1] == 'f') {
            length += WriteStatementNumber(numbers[next++], out + length);
            ++c;
        } else {
            out[length++] = *c;
        }
    }
    return length;
}

} // namespace

QString RadiusCondition(const TRadiusBounds &bounds)
{
    char condition[sizeof kCondition + 4 * 32];
    return QString::fromLatin1(condition, WriteRadiusCondition(bounds, condition));
}

QString RadiusStatement(const TRadiusBounds &bounds)
{
    // Written in one buffer: the statement is made for every search.
    char statement[sizeof kSelect + sizeof kCondition + 4 * 32 + sizeof kOrder];
    char *at = std::copy(kSelect, kSelect + sizeof kSelect - 1, statement);
    at += WriteRadiusCondition(bounds, at);
    at = std::copy(kOrder, kOrder + sizeof kOrder - 1, at);
    return QString::fromLatin1(statement, int(at - statement));
}

TRadiusSearchPlan PlanRadiusSearch(const QString &storedLatitude, const QString &storedLongitude, int radiusIndex)
{
    const double latitude = StrToFloatDef(storedLatitude, 0);
    if (latitude == 0)
        return {QString(), QStringLiteral("No valid latitude-exiting")};
    const double longitude = StrToFloatDef(storedLongitude, 0);
    if (longitude == 0)
        return {QString(), QStringLiteral("No valid longitude-exiting")};
    const TRadiusBounds bounds = RadiusBounds(latitude, longitude, radiusIndex);
    return {RadiusStatement(bounds), QString(), bounds};
}
