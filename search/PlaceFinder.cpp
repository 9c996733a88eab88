#include "search/PlaceFinder.h"

#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "data/SqliteStatement.h"
#include "search/PlaceLookup.h"
#include "search/PlaceRows.h"

namespace {

// The lookups' WHERE clauses, as the window's statements have them.
const char kByZipCode[] =
    "SELECT ZIPCODE, CITY, STATE, COUNTY, LATITUDE, LONGITUDE FROM USCitiesData WHERE (Zipcode = ?)";
const char kByCityState[] =
    "SELECT ZIPCODE, CITY, STATE, COUNTY, LATITUDE, LONGITUDE FROM USCitiesData WHERE (City = ?) AND (State = ?)";

} // namespace

TPlaceFinder::TPlaceFinder(TSqliteConnection &connection, bool everyRow) : m_connection(connection), m_everyRow(everyRow)
{
}

TPlaceFinder::~TPlaceFinder() = default;

QString TPlaceFinder::Find(const TPlaceQuery &query, TRecordStore &rows)
{
    const bool byZipCode = query.kind == TPlaceQuery::TKind::ZipCode;
    std::unique_ptr<TSqliteStatement> &statement = byZipCode ? m_byZipCode : m_byCityState;
    if (!statement)
        statement = std::make_unique<TSqliteStatement>(m_connection.Handle(),
                                                       QString::fromLatin1(byZipCode ? kByZipCode : kByCityState));
    statement->Reset();
    if (byZipCode) {
        statement->BindText(1, query.zipCode);
    } else {
        statement->BindText(1, query.city);
        statement->BindText(2, query.state);
    }
    // The lookup reads the first row only.
    if (!StepOn(m_connection, *statement))
        return NotFoundMessage(query.kind, QString());
    AppendPlaceRow(rows, *statement, kPlaceColumnsInOrder, std::nullopt);
    const int row = rows.RowCount() - 1;
    const QString message = NotFoundMessage(query.kind, rows.DisplayText(row, byZipCode ? kCityColumn : kZipCodeColumn));
    if (!message.isEmpty())
        rows.RemoveLastRow();
    while (message.isEmpty() && m_everyRow && StepOn(m_connection, *statement))
        AppendPlaceRow(rows, *statement, kPlaceColumnsInOrder, std::nullopt);
    statement->Reset();
    return message;
}
