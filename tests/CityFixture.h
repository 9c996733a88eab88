#pragma once

#include "citydb/CityDatabaseWriter.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <vector>

// Writes bytes to a file as a database stand-in (no file at all for empty bytes); false
// when it cannot be written.
bool WriteDatabaseFile(const QString &path, const QByteArray &content);

// The first page of an Access (Jet 4) database: its signature and nothing more.
QByteArray AccessDatabasePage();

// Spoils a b-tree page of a database file (page 1 holds the schema) as a failing disk would,
// so that SQLite finds it malformed when it reads that page; false when it cannot.
bool DamageDatabasePage(const QString &path, int page);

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
