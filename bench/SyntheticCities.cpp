#include "SyntheticCities.h"

#include "citydb/CityDatabaseWriter.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <random>
#include <vector>

QString SyntheticCities(const QString &name, size_t rows)
{
    const QString dir = QStringLiteral(LOKARA_BENCH_DATA);
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(path))
        return path;

    std::vector<TCityRow> real;
    {
        TSqliteConnection connection;
        connection.SetDatabasePath(QStringLiteral(LOKARA_DATABASE));
        connection.Open();
        TSqliteQuery query;
        query.SetConnection(&connection);
        query.SQL().SetText(QStringLiteral("SELECT CITY, STATE, COUNTY, ZIPCODE, LATITUDE, LONGITUDE FROM uscitiesdata"));
        for (query.Open(); !query.Eof(); query.Next())
            real.push_back({query.Field(0)->AsString(), query.Field(1)->AsString(), query.Field(2)->AsString(),
                            query.Field(3)->AsString(), query.Field(4)->AsFloat(), query.Field(5)->AsFloat()});
    }
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    {
        std::mt19937 random(42);
        std::uniform_real_distribution<double> jitter(-0.02, 0.02);
        TCityDatabaseWriter writer(part);
        for (size_t i = 0; i < rows; ++i) {
            TCityRow row = real[i % real.size()];
            if (i >= real.size()) {
                row.latitude += jitter(random);
                row.longitude += jitter(random);
            }
            writer.Add(row);
        }
        writer.Finish();
    }
    QFile::rename(part, path);
    return path;
}
