/*
 * Wires an SQLite connection, query, provider, client data set and data source into one chain for
 * tests. fill replaces the SQL and reopens the chain.
 */
#include "ResultChain.h"

#include "data/ClientDataSet.h"
#include "data/DataSetProvider.h"
#include "data/DataSource.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"

// All five objects are created with owner as their owner.
ResultChain::ResultChain(const QString &databasePath)
    : connection(new TSqliteConnection(&owner)),
      query(new TSqliteQuery(&owner)),
      provider(new TDataSetProvider(&owner)),
      set(new TClientDataSet(&owner)),
      source(new TDataSource(&owner))
{
    connection->SetDatabasePath(databasePath);
    connection->Open();
    query->SetConnection(connection);
    provider->setObjectName(QStringLiteral("Provider"));
    provider->SetDataSet(query);
    set->setObjectName(QStringLiteral("CDS"));
    // The client set names its provider by the object name given to it above, so the two strings
    // must match.
    set->SetProviderName(QStringLiteral("Provider"));
    source->SetDataSet(set);
}

void ResultChain::fill(const QString &sql)
{
    // Both are closed before the SQL changes, then reopened query first and client set last, so
    // the set reads the new result.
    query->Close();
    set->Close();
    query->SQL().SetText(sql);
    query->Open();
    set->Open();
}
