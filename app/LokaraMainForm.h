#pragma once

#include <QWidget>

class TClientDataSet;
class TDataSetProvider;
class TDataSource;
class TSqliteConnection;
class TSqliteQuery;

// The main window: place lookup, radius search and the grid of places found.
class TfLokaraMain : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfLokaraMain)

public:
    // Opens the city database at databasePath; raises when it cannot be opened.
    explicit TfLokaraMain(const QString &databasePath, QWidget *parent = nullptr);
    ~TfLokaraMain() override;

    TSqliteConnection *ADOConnectionUSCities;
    TSqliteQuery *ADOQueryUSCities;
    TDataSource *DataSourceUSCities;
    TClientDataSet *CDSUSCities;
    TDataSetProvider *DataSetProviderUSCities;
};

// The one main window of the program, while it exists.
extern TfLokaraMain *fLokaraMain;
