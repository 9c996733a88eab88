#include "citydb/AccessImport.h"

#include "citydb/AccessFileError.h"
#include "citydb/JetNumber.h"
#include "citydb/MdbStreamReader.h"
#include "data/AccessFile.h"
#include "citydb/CityDatabaseOutput.h"
#include "base/Exception.h"
#include "base/FileNameBytes.h"
#include "citydb/ZipCodeCheck.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <sys/stat.h>

const QString TAccessImport::kTable = QStringLiteral("uscitiesdata");
const QStringList TAccessImport::kColumns = {QStringLiteral("CITY"),    QStringLiteral("STATE"),
                                             QStringLiteral("COUNTY"),  QStringLiteral("ZIPCODE"),
                                             QStringLiteral("LATITUDE"), QStringLiteral("LONGITUDE")};

namespace {

enum Column { City, State, County, ZipCode, Latitude, Longitude, ColumnCount };

constexpr qint64 kAddressSpace = qint64(1) << 30;
constexpr int kBaseSeconds = 2;
constexpr qint64 kBytesPerSecond = qint64(4) << 20;
constexpr int kMostSeconds = 120;
// A reader that waits (a disk that does not answer) uses no processor time, so the wait has a
// bound of its own; on a busy machine the reader gets a share of a processor only, so that
// bound is a few times its processor time.
constexpr int kWaitPerSecond = 4;

bool IsTextColumn(int column)
{
    return column < Latitude;
}

// A number as the shortest text that reads back as it, in any locale.
QString NumberText(double value)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, error == std::errc() ? end - text : 0);
}

// A NULL text is empty, as an empty field of a GeoNames line.
QString TextOf(const TMdbValue &value, int column)
{
    if (value.kind == MdbStream::NullValue)
        return QString();
    if (value.kind == MdbStream::BadTextValue)
        throw Exception(QStringLiteral("the %1 text is not valid Unicode").arg(TAccessImport::kColumns.at(column)));
    if (value.kind != MdbStream::TextValue)
        throw EAccessFileError(QStringLiteral("the reader sent no text for column %1").arg(TAccessImport::kColumns.at(column)));
    if (value.text.contains(QChar(0)))
        throw Exception(QStringLiteral("the %1 text holds a NUL character").arg(TAccessImport::kColumns.at(column)));
    return value.text;
}

// A NULL coordinate is not a number, as an empty field of a GeoNames line.
double CoordinateOf(const TMdbValue &value, int column, int jetType)
{
    const QString what = column == Latitude ? QStringLiteral("latitude") : QStringLiteral("longitude");
    const double limit = column == Latitude ? 90 : 180;
    if (value.kind == MdbStream::NullValue)
        throw Exception(QStringLiteral("%1 \"\" is not a number").arg(what));
    if (value.kind != MdbStream::BytesValue)
        throw EAccessFileError(QStringLiteral("the reader sent no number for column %1").arg(TAccessImport::kColumns.at(column)));
    const std::optional<double> number = JetNumber(jetType, value.bytes);
    if (!number)
        throw EAccessFileError(QStringLiteral("a %1 value of %2 bytes").arg(what).arg(value.bytes.size()));
    if (!std::isfinite(*number))
        throw Exception(QStringLiteral("%1 \"%2\" is not a number").arg(what, NumberText(*number)));
    if (std::fabs(*number) > limit)
        throw Exception(QStringLiteral("%1 %2 is out of range (-%3 to %3)").arg(what, NumberText(*number)).arg(limit));
    return *number;
}

TCityRow CityRowOf(const QList<TMdbValue> &values, const QList<int> &types)
{
    TCityRow row;
    row.city = TextOf(values.at(City), City);
    row.state = TextOf(values.at(State), State);
    row.county = TextOf(values.at(County), County);
    row.zipCode = TextOf(values.at(ZipCode), ZipCode);
    if (TZipCodeCheck::Trimmed(row.zipCode).isEmpty())
        throw Exception(QStringLiteral("the ZIP code is blank"));
    row.latitude = CoordinateOf(values.at(Latitude), Latitude, types.at(Latitude));
    row.longitude = CoordinateOf(values.at(Longitude), Longitude, types.at(Longitude));
    return row;
}

void CheckColumnTypes(const QString &sourcePath, const QList<int> &types)
{
    for (int column = 0; column < ColumnCount; ++column) {
        const int type = types.at(column);
        if (IsTextColumn(column) ? type == MdbStream::JetText : IsJetNumberType(type))
            continue;
        throw Exception(QStringLiteral("%1: column %2 of table %3 holds %4, not %5")
                            .arg(sourcePath, TAccessImport::kColumns.at(column), TAccessImport::kTable,
                                 JetTypeName(type), IsTextColumn(column) ? QStringLiteral("text") : QStringLiteral("numbers")));
    }
}

// What the reader's failure record says; the missing table or column are the file's own
// content, everything else is damage.
[[noreturn]] void ThrowFailure(const QString &sourcePath, const TMdbStreamReader &stream)
{
    switch (stream.FailureCode()) {
    case MdbStream::NoTable:
        throw Exception(QStringLiteral("%1: the file holds no table %2").arg(sourcePath, TAccessImport::kTable));
    case MdbStream::NoColumn:
        throw Exception(QStringLiteral("%1: table %2 has no column %3")
                            .arg(sourcePath, TAccessImport::kTable, TAccessImport::kColumns.at(stream.FailureDetail())));
    case MdbStream::UnknownCodePage:
        throw Exception(QStringLiteral("%1: its text is in code page %2, which cannot be decoded").arg(sourcePath).arg(stream.FailureDetail()));
    case MdbStream::CannotOpen:
        throw EAccessFileError(QStringLiteral("libmdb cannot open it"));
    case MdbStream::CatalogUnreadable:
        throw EAccessFileError(QStringLiteral("its catalog cannot be read"));
    case MdbStream::CatalogIncomplete:
        throw EAccessFileError(QStringLiteral("rows of its catalog are missing"));
    case MdbStream::TableTwice:
        throw EAccessFileError(QStringLiteral("its catalog names table %1 twice").arg(TAccessImport::kTable));
    case MdbStream::TableUnreadable:
        throw EAccessFileError(QStringLiteral("the definition of table %1 cannot be read").arg(TAccessImport::kTable));
    case MdbStream::DamagedRow:
    case MdbStream::FailureCount:
        break;
    }
    throw EAccessFileError(QStringLiteral("row %1 is damaged").arg(stream.RowsRead() + 1));
}

// A value of a text column for a message: the text in quotes, its control characters as
// \xNN and cut after 40 characters; NULL; or a text that did not decode.
QString ValueForMessage(const TMdbValue &value)
{
    constexpr qsizetype kShown = 40;
    if (value.kind == MdbStream::NullValue)
        return QStringLiteral("NULL");
    if (value.kind != MdbStream::TextValue)
        return QStringLiteral("(not valid Unicode)");
    QString text;
    for (const QChar c : QStringView(value.text).left(kShown))
        text += c.unicode() < 0x20 || c.unicode() == 0x7f ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                                            : QString(c);
    return QLatin1Char('"') + text + (value.text.size() > kShown ? QStringLiteral("\u2026\"") : QStringLiteral("\""));
}

// The row by its number and by the values to find it with in Access:
// row 2 (ZIPCODE "90002", CITY "Los Angeles").
QString RowName(int number, const QList<TMdbValue> &values)
{
    return QStringLiteral("row %1 (ZIPCODE %2, CITY %3)")
        .arg(number)
        .arg(ValueForMessage(values.at(ZipCode)), ValueForMessage(values.at(City)));
}

QString Unreadable(const QString &sourcePath, const QString &reason)
{
    return QStringLiteral("%1: not a readable Access file: %2").arg(sourcePath, reason);
}

// Adds the rows that the reader streams to the writer and gives their number, with what the
// user should know in warnings; raises with "not a readable Access file" and the reason when
// the stream or the reader fails.
int AddRows(const QString &sourcePath, TMdbReaderProcess &reader, TCityDatabaseWriter &writer,
            const TImportProgress &progress, QStringList &warnings)
{
    TMdbStreamReader stream([&reader](char *data, qint64 size) { return reader.Read(data, size); }, ColumnCount);
    TZipCodeCheck zipCodes;
    int rows = 0;
    try {
        if (stream.Next() == TMdbStreamReader::TRecord::Failure)
            ThrowFailure(sourcePath, stream);
        CheckColumnTypes(sourcePath, stream.ColumnTypes());
        const quint32 expected = stream.DefinitionRows();
        TMdbStreamReader::TRecord record;
        while ((record = stream.Next()) == TMdbStreamReader::TRecord::Row) {
            TCityRow row;
            try {
                row = CityRowOf(stream.Values(), stream.ColumnTypes());
            } catch (const EAccessFileError &) {
                throw;
            } catch (const Exception &error) {
                throw Exception(QStringLiteral("%1: %2: %3").arg(sourcePath, RowName(rows + 1, stream.Values()), error.Message()));
            }
            row.zipCode = zipCodes.Checked(row.zipCode, [&] { return RowName(rows + 1, stream.Values()); });
            writer.Add(row);
            ++rows;
            if (progress)
                progress(rows, expected);
        }
        if (record == TMdbStreamReader::TRecord::Failure)
            ThrowFailure(sourcePath, stream);
        // Fewer rows than counted is a file cut short.
        if (quint32(rows) < expected)
            throw EAccessFileError(QStringLiteral("%1 of the %2 rows of its table definition could be read").arg(rows).arg(expected));
        const QString ended = reader.Finish();
        if (!ended.isEmpty())
            throw EAccessFileError(ended);
        if (quint32(rows) > expected)
            warnings << QStringLiteral("%1: the table definition counts %2 rows, %3 were read").arg(sourcePath).arg(expected).arg(rows);
        warnings << zipCodes.Warnings(sourcePath);
    } catch (const EAccessFileError &error) {
        // A crash or a limit explains a broken stream better than the break itself.
        reader.Kill();
        const QString ended = reader.Finish();
        throw Exception(Unreadable(sourcePath, ended.isEmpty() ? error.Message() : ended));
    }
    return rows;
}

} // namespace

QString TAccessImport::ReaderPath(const QString &programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/../libexec/lokara/lokara-mdbread"));
}

TMdbReaderProcess::TLimits TAccessImport::Limits(qint64 heldBytes)
{
    const int seconds = int(qMin<qint64>(kBaseSeconds + heldBytes / kBytesPerSecond, kMostSeconds));
    return {kAddressSpace, seconds, seconds * kWaitPerSecond};
}

qint64 TAccessImport::HeldBytes(const QFile &file)
{
    struct stat status{};
    if (::fstat(file.handle(), &status) != 0)
        return file.size();
    // Blocks allocated past the end (fallocate) hold nothing of the file.
    return qMin<qint64>(status.st_size, qint64(status.st_blocks) * 512);
}

int TAccessImport::Run(const QString &sourcePath, const QString &outputPath, const QString &readerPath,
                       const TImportProgress &progress, const TImportWarning &warning)
{
    if (!IsAccessFile(sourcePath))
        throw Exception(Unreadable(sourcePath, QStringLiteral("it has no Access signature")));
    QFile source;
    if (const QString reason = OpenForReading(source, sourcePath); !reason.isEmpty())
        throw Exception(QStringLiteral("%1: cannot read the source file: %2").arg(sourcePath, reason));
    const QByteArray head = source.peek(kAccessSignatureSize);
    const int pageSize = AccessPageSize(head);
    if (pageSize == 0)
        throw Exception(Unreadable(sourcePath, QStringLiteral("unknown format version %1").arg(AccessFormatVersion(head))));
    // libmdb reads a page cut short as a whole one; a file of whole pages is never cut inside one.
    if (source.size() % pageSize != 0)
        throw Exception(Unreadable(sourcePath, QStringLiteral("its %1 bytes are no whole number of %2-byte pages")
                                                   .arg(source.size())
                                                   .arg(pageSize)));
    // The reader gets the file's own name: /dev/stdin, the name of standard input read from
    // the file, would be the reader's own standard input.
    char *canonical = ::realpath(FileNameBytes(sourcePath).constData(), nullptr);
    if (!canonical)
        throw Exception(QStringLiteral("%1: cannot read the source file: %2").arg(sourcePath, qt_error_string(errno)));
    const QStringList arguments = QStringList{FileNameText(QByteArray(canonical)), kTable} + kColumns;
    std::free(canonical);
    // The time limit follows what the file holds, which a sparse hole cannot stretch.
    const TMdbReaderProcess::TLimits limits = Limits(HeldBytes(source));
    QStringList warnings;
    const int rows = TCityDatabaseOutput::Write(source, sourcePath, outputPath, [&](TCityDatabaseWriter &writer) {
        TMdbReaderProcess reader(readerPath, arguments, limits);
        return AddRows(sourcePath, reader, writer, progress, warnings);
    });
    // Said once the database is written: a run that fails says only why.
    for (const QString &message : std::as_const(warnings)) {
        if (warning)
            warning(message);
    }
    return rows;
}
