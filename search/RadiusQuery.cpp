#include "search/RadiusQuery.h"

#include "base/Exception.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "search/RadiusSearch.h"

namespace {

static_assert(TSqliteConnection::MaxValueBytes % (1 << 20) == 0, "the bound is told in MiB");

// A ZIP code as a message names it: a crafted one may be of any length.
QString ZipCodeText(const QString &zipCode)
{
    constexpr qsizetype kLongest = 16;
    return zipCode.size() <= kLongest ? zipCode : zipCode.left(kLongest - 1) + QChar(0x2026);
}

// The ZIP code of the place in the box whose values together are the longest; null when it
// cannot be told (a value alone past the bound fails this statement too). Sorting only by a
// number, SQLite holds no row whole.
QString LongestPlaceZipCode(TSqliteConnection &connection, const QString &condition)
{
    TSqliteQuery query;
    query.SetConnection(&connection);
    QString length;
    for (const char *column : {"CITY", "STATE", "COUNTY", "ZIPCODE", "LATITUDE", "LONGITUDE"})
        length += QStringLiteral(" + ifnull(length(CAST(%1 AS BLOB)), 0)").arg(QLatin1String(column));
    query.SQL().SetText(QStringLiteral("SELECT ifnull(ZIPCODE, '') FROM USCITIESDATA WHERE %1 ORDER BY 0%2 DESC LIMIT 1")
                            .arg(condition, length));
    try {
        query.Open();
    } catch (const ESQLiteError &) {
        return QString();
    }
    return query.Eof() ? QString() : query.TextValue(0);
}

} // namespace

void OpenRadiusQuery(TSqliteQuery &query, const TRadiusSearchPlan &plan)
{
    query.SQL().SetText(plan.statement);
    try {
        query.Open();
    } catch (const ESQLiteError &error) {
        if (error.Cause() != ESQLiteError::TCause::TooBig)
            throw;
        RaiseTooLongPlace(*query.Connection(), RadiusCondition(plan.bounds));
    }
}

void RaiseTooLongPlace(TSqliteConnection &connection, const QString &condition)
{
    const QString zipCode = LongestPlaceZipCode(connection, condition);
    const QString place = zipCode.isNull()    ? QStringLiteral("a place inside the radius")
                          : zipCode.isEmpty() ? QStringLiteral("the place without a ZIP code")
                                              : QStringLiteral("the place with ZIP code %1").arg(ZipCodeText(zipCode));
    throw EDatabaseError(QStringLiteral("The search stops: %1 holds more text than the %2 MiB that Lokara reads of "
                                        "one place. Correct that place in the database \"%3\".")
                             .arg(place)
                             .arg(TSqliteConnection::MaxValueBytes >> 20)
                             .arg(connection.DatabasePath()));
}
