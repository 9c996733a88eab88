// libFuzzer target for the whole Access import, the reader program in its own process
// included. The input, filled up to whole pages, is the Access file; OUTPUT holds a previous
// database. Whatever the bytes, the import either writes a database with as many rows as it
// reports, or raises Exception with one of its own messages and leaves OUTPUT as it was;
// no part file stays behind. How the runs ended goes to standard error now and then.

#include "citydb/AccessImport.h"
#include "base/Exception.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <sqlite3.h>

namespace {

const QByteArray kPrevious("a previous city database");

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_accessimport: %s\n", what);
        std::abort();
    }
}

qint64 RowCount(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    qint64 rows = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT count(*) FROM uscitiesdata WHERE abs(LATITUDE) <= 90 AND abs(LONGITUDE) <= 180",
                              -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        rows = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// The kind of end a run had, for the tally: the message without its numbers.
QString Outcome(const QString &message)
{
    static const QRegularExpression numbers(QStringLiteral("[0-9]+"));
    static const QRegularExpression values(QStringLiteral("(latitude|longitude) \\S+ is"));
    QString kind = message;
    kind.replace(values, QStringLiteral("\\1 X is"));
    return kind.replace(numbers, QStringLiteral("N")).left(90);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    static const QString source = dir.filePath(QStringLiteral("in.mdb"));
    static const QString output = dir.filePath(QStringLiteral("out.db"));
    static std::map<QString, long> tally;
    static long runs = 0;

    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.size() % 4096 != 0)
        bytes.append(QByteArray(4096 - bytes.size() % 4096, '\0'));
    {
        QFile in(source);
        QFile out(output);
        Check(in.open(QIODevice::WriteOnly) && in.write(bytes) == bytes.size(), "cannot write the input");
        Check(out.open(QIODevice::WriteOnly) && out.write(kPrevious) == kPrevious.size(), "cannot write the output");
    }

    static const QRegularExpression refusal(
        QStringLiteral("^%1: (not a readable Access file: .+|row [0-9]+ \\(ZIPCODE .*, CITY .*\\): .+|the file holds no (table uscitiesdata|place)"
                       "|table uscitiesdata has no column [A-Z]+|column [A-Z]+ of table uscitiesdata holds .+)$")
            .arg(QRegularExpression::escape(source)));
    try {
        const int rows = TAccessImport::Run(source, output, QStringLiteral(LOKARA_MDBREAD));
        Check(rows > 0 && RowCount(output) == rows, "the database does not hold the rows reported");
        ++tally[QStringLiteral("imported")];
    } catch (const Exception &error) {
        Check(refusal.match(error.Message()).hasMatch(), qPrintable(QStringLiteral("unexpected message: ") + error.Message()));
        Check(ReadAll(output) == kPrevious, "a refused import changed the output");
        ++tally[Outcome(error.Message().mid(source.size() + 2))];
    }
    Check(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System)
              == QStringList({QStringLiteral("in.mdb"), QStringLiteral("out.db")}),
          "a file was left behind");

    if (++runs % 2000 == 0) {
        std::fprintf(stderr, "fuzz_accessimport: %ld runs\n", runs);
        for (const auto &[kind, count] : tally)
            std::fprintf(stderr, "  %8ld %s\n", count, qPrintable(kind));
    }
    return 0;
}
