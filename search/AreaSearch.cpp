#include "search/AreaSearch.h"

#include "data/RecordStore.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "data/SqliteStatement.h"
#include "search/PlaceRows.h"

#include <QStringList>

namespace {

// The ZIP codes that start with a prefix of digits are those from the prefix up to the prefix
// with its last digit one higher (':' follows '9'): a range the ZIP code index answers, which
// LIKE would not for a bound value.
QString PrefixEnd(const QString &prefix)
{
    QString end = prefix;
    end.back() = QChar(end.back().unicode() + 1);
    return end;
}

} // namespace

QString AreaStatement(const TPlaceArea &area)
{
    QStringList conditions;
    if (!area.state.isEmpty())
        conditions << QStringLiteral("STATE = ?");
    if (!area.county.isEmpty())
        conditions << QStringLiteral("COUNTY = ?");
    if (!area.zipPrefix.isEmpty())
        conditions << QStringLiteral("ZIPCODE >= ? AND ZIPCODE < ?");
    return QStringLiteral("SELECT ZIPCODE, CITY, STATE, COUNTY, LATITUDE, LONGITUDE FROM uscitiesdata WHERE %1 "
                          "ORDER BY CITY, ZIPCODE")
        .arg(conditions.join(QStringLiteral(" AND ")));
}

QStringList HeldStateCodes(TSqliteConnection &connection)
{
    TSqliteStatement statement(connection.Handle(),
                               QStringLiteral("SELECT DISTINCT upper(STATE) FROM uscitiesdata WHERE STATE <> '' ORDER BY 1"));
    QStringList codes;
    while (StepOn(connection, statement))
        codes << DisplayText(statement.ColumnValue(0));
    return codes;
}

TAreaSearch::TAreaSearch(TSqliteConnection &connection, const TPlaceArea &area, double earthRadius)
    : m_connection(connection), m_area(area), m_radius(earthRadius)
{
}

TAreaSearch::~TAreaSearch() = default;

void TAreaSearch::Places(const std::optional<TGeoPoint> &centre, TRecordStore &rows)
{
    if (!m_statement) {
        m_statement = std::make_unique<TSqliteStatement>(m_connection.Handle(), AreaStatement(m_area));
        int parameter = 0;
        for (const QString &value : {m_area.state, m_area.county, m_area.zipPrefix}) {
            if (!value.isEmpty())
                m_statement->BindText(++parameter, value);
        }
        if (!m_area.zipPrefix.isEmpty())
            m_statement->BindText(++parameter, PrefixEnd(m_area.zipPrefix));
    }
    m_statement->Reset();
    while (StepOn(m_connection, *m_statement)) {
        const std::optional<TGeoPoint> point = PointOf(m_statement->ColumnValue(kLatitudeColumn),
                                                       m_statement->ColumnValue(kLongitudeColumn));
        AppendPlaceRow(rows, *m_statement, kPlaceColumnsInOrder,
                       point && centre ? std::optional<double>(GreatCircleDistance(*centre, *point, m_radius)) : std::nullopt);
    }
}
