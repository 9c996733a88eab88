#include "search/CityTable.h"

#include "base/Exception.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"

#include <QStringList>

namespace {

const char *const kColumns[] = {"CITY", "STATE", "COUNTY", "ZIPCODE", "LATITUDE", "LONGITUDE"};

// The first value of a statement's first row; empty when there is no row.
QString FirstValue(TSqliteConnection &connection, const QString &statement, const QStringList &values = {})
{
    TSqliteQuery query;
    query.SetConnection(&connection);
    query.SQL().SetText(statement);
    query.Parameters() = values;
    query.Open();
    return query.Eof() ? QString() : query.TextValue(0);
}

// How a column of the city table is stored, as SQLite's hidden value: 0 for a stored column,
// 2 and 3 for generated ones (1, hidden, is a virtual table's); empty when there is no such
// column. NOCASE is SQLite's own letter case rule for names.
QString ColumnKind(TSqliteConnection &connection, const QString &name)
{
    return FirstValue(connection,
                      QStringLiteral("SELECT hidden FROM pragma_table_xinfo('uscitiesdata') WHERE name = ? COLLATE NOCASE"),
                      {name});
}

// Why the city table cannot be read; empty when it can.
QString Problem(TSqliteConnection &connection)
{
    // The schema's own record first: it names a view without compiling it (which may fail).
    const QString kind = FirstValue(
        connection, QStringLiteral("SELECT type FROM sqlite_schema WHERE type IN ('table', 'view') AND name = 'uscitiesdata' COLLATE NOCASE"));
    if (kind.isEmpty())
        return QStringLiteral("it has no table uscitiesdata");
    if (kind == QLatin1String("view"))
        return QStringLiteral("uscitiesdata is a view, not a table");
    // A virtual table is "table" in the schema; SQLite's own reading of it tells.
    if (FirstValue(connection, QStringLiteral("SELECT type FROM pragma_table_list('uscitiesdata') WHERE schema = 'main'")) !=
        QLatin1String("table"))
        return QStringLiteral("uscitiesdata is a virtual table, not a table");
    for (const char *column : kColumns) {
        const QString name = QString::fromLatin1(column);
        const QString hidden = ColumnKind(connection, name);
        if (hidden.isEmpty())
            return QStringLiteral("uscitiesdata has no column %1").arg(name);
        if (hidden != QLatin1String("0"))
            return QStringLiteral("the column %1 of uscitiesdata is generated, not stored").arg(name);
    }
    return QString();
}

} // namespace

void CheckCityTable(TSqliteConnection &connection)
{
    const QString problem = Problem(connection);
    if (!problem.isEmpty())
        throw EDatabaseError(QStringLiteral("The database \"%1\" is not a city database: %2. Lokara reads a table "
                                            "uscitiesdata with the columns CITY, STATE, COUNTY, ZIPCODE, LATITUDE "
                                            "and LONGITUDE.")
                                 .arg(connection.DatabasePath(), problem));
}

bool HasNameKeys(TSqliteConnection &connection)
{
    // A generated column could compute anything on every row it is read for.
    return ColumnKind(connection, QStringLiteral("CITYKEY")) == QLatin1String("0") &&
           ColumnKind(connection, QStringLiteral("STATEKEY")) == QLatin1String("0");
}
