#pragma once

#include "data/CityDatabaseWriter.h"

#include <QString>
#include <QTemporaryDir>

#include <vector>

// A city database written into a temporary folder with the program's own schema code.
class CityFixture
{
public:
    explicit CityFixture(const std::vector<TCityRow> &rows, const QString &name = QStringLiteral("cities.db"));

    const QString &path() const { return m_path; }
    QString dir() const { return m_dir.path(); }

    // A handful of places that show the lookup and ordering rules.
    static std::vector<TCityRow> sampleRows();

private:
    QTemporaryDir m_dir;
    QString m_path;
};
