#pragma once

#include <QObject>
#include <QString>

class TClientDataSet;
class TDataSetProvider;
class TDataSource;
class TSqliteConnection;
class TSqliteQuery;

// The main window's data chain without the window: connection, query, provider,
// in-memory result set ("CDS") and data source, on a database file.
struct ResultChain
{
    explicit ResultChain(const QString &databasePath);

    // As the radius search does it: close both, set the statement, open both.
    void fill(const QString &sql);

    QObject owner;
    TSqliteConnection *connection;
    TSqliteQuery *query;
    TDataSetProvider *provider;
    TClientDataSet *set;
    TDataSource *source;
};
