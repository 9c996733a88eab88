#pragma once

#include <QList>
#include <QString>

// Files given as the city database that the program must refuse at once, with the message it
// shows in the window and lokara-lookup prints; and one it must take.
struct HostileDatabase
{
    const char *name;
    // "sql" for a database made by the statements, "access" for the first page of an Access
    // file, "fifo", "directory" or "device".
    QString kind;
    QString sql;
    // The message, "{path}" standing for the file's path; empty for a database the program takes.
    QString message;
    // The file's name in the folder of the path it is made at; empty for that path's own.
    QString fileName = {};
};

QList<HostileDatabase> HostileDatabases();

// Makes the file at path, or under its own name beside it, and gives its path (a device: the
// path of one); empty when it cannot.
QString MakeHostileDatabase(const HostileDatabase &database, const QString &path);

// Writes a new database at path made by the statements; false when they fail.
bool WriteSqlDatabase(const QString &path, const QString &sql);
