#include "app/LokaraMainForm.h"

#include "data/ClientDataSet.h"
#include "data/DataSetProvider.h"
#include "data/DataSource.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"

TfLokaraMain *fLokaraMain = nullptr;

namespace {

template <typename T>
T *Named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

} // namespace

TfLokaraMain::TfLokaraMain(const QString &databasePath, QWidget *parent)
    : QWidget(parent),
      ADOConnectionUSCities(Named(new TSqliteConnection(this), "ADOConnectionUSCities")),
      ADOQueryUSCities(Named(new TSqliteQuery(this), "ADOQueryUSCities")),
      DataSourceUSCities(Named(new TDataSource(this), "DataSourceUSCities")),
      CDSUSCities(Named(new TClientDataSet(this), "CDSUSCities")),
      DataSetProviderUSCities(Named(new TDataSetProvider(this), "DataSetProviderUSCities"))
{
    setObjectName(QStringLiteral("fLokaraMain"));
    setWindowTitle(QStringLiteral("Lokara"));

    ADOConnectionUSCities->SetDatabasePath(databasePath);
    ADOQueryUSCities->SetConnection(ADOConnectionUSCities);
    ADOQueryUSCities->SQL().Add(QStringLiteral("select * from uscitiesdata"));
    ADOQueryUSCities->SQL().Add(QStringLiteral("where latitude > 45"));
    DataSetProviderUSCities->SetDataSet(ADOQueryUSCities);
    CDSUSCities->SetProviderName(QStringLiteral("DataSetProviderUSCities"));
    DataSourceUSCities->SetDataSet(CDSUSCities);

    // The connection opens while the window is built; a database that cannot be opened stops it here.
    ADOConnectionUSCities->Open();
}

TfLokaraMain::~TfLokaraMain()
{
    if (fLokaraMain == this)
        fLokaraMain = nullptr;
}
