#include "search/PlaceFinder.h"

#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "data/SqliteStatement.h"
#include "search/CityStateMatch.h"
#include "search/CityTable.h"
#include "search/PlaceLookup.h"
#include "search/PlaceRows.h"

namespace {

// The ZIP lookup's WHERE clause as the window's statement has it; the city-and-state lookup's
// condition follows its select list (CityStateMatch.h).
const char kByZipCode[] =
    "SELECT ZIPCODE, CITY, STATE, COUNTY, LATITUDE, LONGITUDE FROM USCitiesData WHERE (Zipcode = ?)";
const char kSelect[] = "SELECT ZIPCODE, CITY, STATE, COUNTY, LATITUDE, LONGITUDE FROM USCitiesData WHERE ";

} // namespace

TPlaceFinder::TPlaceFinder(TSqliteConnection &connection, bool everyRow) : m_connection(connection), m_everyRow(everyRow)
{
}

TPlaceFinder::~TPlaceFinder() = default;

QString TPlaceFinder::Find(const TPlaceQuery &query, TRecordStore &rows)
{
    const bool byZipCode = query.kind == TPlaceQuery::TKind::ZipCode;
    std::unique_ptr<TSqliteStatement> &statement = byZipCode ? m_byZipCode : m_byCityState;
    if (!statement) {
        if (!byZipCode)
            m_nameKeys = HasNameKeys(m_connection);
        statement = std::make_unique<TSqliteStatement>(
            m_connection.Handle(), byZipCode ? QString::fromLatin1(kByZipCode)
                                             : QString::fromLatin1(kSelect) + CityStateCondition(m_nameKeys));
    }
    statement->Reset();
    if (byZipCode) {
        statement->BindText(1, query.zipCode);
    } else {
        const QStringList values = CityStateValues(m_nameKeys, query.city, query.state);
        statement->BindText(1, values.at(0));
        statement->BindText(2, values.at(1));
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
