#include "search/CityTable.h"

#include "base/Exception.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"

#include <QHash>
#include <QStringList>

namespace {

const char *const kColumns[] = {"CITY", "STATE", "COUNTY", "ZIPCODE", "LATITUDE", "LONGITUDE"};

// The first value of a statement's first row; empty when there is no row.
QString FirstValue(TSqliteConnection &connection, const QString &statement)
{
    TSqliteQuery query;
    query.SetConnection(&connection);
    query.SQL().SetText(statement);
    query.Open();
    return query.Eof() ? QString() : query.TextValue(0);
}

// How each column of the city table is stored, by its name in capitals: SQLite's own letter
// case rule for names (NOCASE) folds the ASCII letters alone, as QByteArray's does. The value is
// SQLite's hidden: 0 for a stored column, 2 and 3 for generated ones (1, hidden, is a virtual
// table's). One statement for every column.
QHash<QByteArray, QString> ColumnKinds(TSqliteConnection &connection)
{
    QHash<QByteArray, QString> kinds;
    TSqliteQuery columns;
    columns.SetConnection(&connection);
    columns.SQL().SetText(QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo('uscitiesdata')"));
    columns.Open();
    for (; !columns.Eof(); columns.Next())
        kinds.insert(columns.TextValue(0).toUtf8().toUpper(), columns.TextValue(1));
    return kinds;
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
    const QHash<QByteArray, QString> kinds = ColumnKinds(connection);
    for (const char *column : kColumns) {
        const QString name = QString::fromLatin1(column);
        const auto found = kinds.constFind(QByteArray(column));
        if (found == kinds.cend())
            return QStringLiteral("uscitiesdata has no column %1").arg(name);
        if (*found != QLatin1String("0"))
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
    const QHash<QByteArray, QString> kinds = ColumnKinds(connection);
    return kinds.value("CITYKEY") == QLatin1String("0") && kinds.value("STATEKEY") == QLatin1String("0");
}
