#include "citydb/GeoNamesImport.h"

#include "data/AccessFile.h"
#include "citydb/CityDatabaseOutput.h"
#include "citydb/ZipCodeCheck.h"
#include "base/Exception.h"
#include "base/FileNameBytes.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace {

enum Column { Country, ZipCode, Place, StateName, StateCode, County, CountyCode, Admin3Name, Admin3Code,
              Latitude, Longitude, Accuracy, ColumnCount };

double ParseCoordinate(const QString &text, const char *what, double limit)
{
    const QByteArray latin = text.toLatin1();
    double value = 0;
    const char *end = latin.constData() + latin.size();
    const auto [ptr, ec] = std::from_chars(latin.constData(), end, value);
    if (latin.isEmpty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        throw Exception(QStringLiteral("%1 \"%2\" is not a number").arg(QLatin1String(what), text));
    if (std::fabs(value) > limit)
        throw Exception(QStringLiteral("%1 %2 is out of range (-%3 to %3)").arg(QLatin1String(what), text).arg(limit));
    return value;
}

// The armed forces' "state" of a military ZIP code: Europe and the Middle East (090–098),
// the Americas (340), the Pacific (962–966); empty for any other code.
QString MilitaryStateOfZip(const QString &zipCode)
{
    bool ok = false;
    const int prefix = zipCode.left(3).toInt(&ok);
    if (!ok || zipCode.size() < 3)
        return QString();
    if (prefix >= 90 && prefix <= 98)
        return QStringLiteral("AE");
    if (prefix == 340)
        return QStringLiteral("AA");
    if (prefix >= 962 && prefix <= 966)
        return QStringLiteral("AP");
    return QString();
}

// The line as text; raises when it holds a NUL byte or is not valid UTF-8.
QString DecodeLine(QByteArrayView bytes)
{
    if (std::memchr(bytes.data(), '\0', size_t(bytes.size())))
        throw Exception(QStringLiteral("the line holds a NUL byte"));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw Exception(QStringLiteral("the line is not valid UTF-8"));
    return text;
}

// Opens the named file, or standard input for "-"; gives the name that messages use.
QString OpenSource(QFile &source, const QString &sourcePath)
{
    if (sourcePath == QLatin1String("-")) {
        if (!source.open(STDIN_FILENO, QIODevice::ReadOnly))
            throw Exception(QStringLiteral("cannot read standard input: %1").arg(source.errorString()));
        return QStringLiteral("standard input");
    }
    if (const QString reason = OpenForReading(source, sourcePath); !reason.isEmpty())
        throw Exception(QStringLiteral("%1: cannot read the source file: %2").arg(sourcePath, reason));
    return sourcePath;
}

// A place takes about a hundred bytes; a longer line is no place, and reading it whole could
// take all the memory there is (a file without a line break).
constexpr qint64 kLongestLine = 64 * 1024;

// Adds every place of the source to the writer and gives their number. A pipe knows its end
// only when a read finds nothing more, so the loop reads until then instead of asking first.
// Blank lines may end the file (editors and shells add them); one followed by a place is a
// sign of a joined or damaged file and stops the run like any other line that cannot be read.
int AddPlaces(QFile &source, const QString &sourceName, TCityDatabaseWriter &writer, const TImportProgress &progress,
              QStringList &warnings)
{
    TZipCodeCheck zipCodes;
    const qint64 size = source.isSequential() ? 0 : source.size();
    qint64 bytesRead = 0;
    int rows = 0;
    int lineNumber = 0;
    int firstBlankLine = 0; // of the blank lines since the last place; 0 when none
    // readLine(n) gives at most n - 1 bytes: one more than the longest line shows a longer one.
    const qint64 readLimit = kLongestLine + 2;
    // One buffer for every line: an array of that size made for each line costs a mapping
    // of memory and its release a line.
    QByteArray buffer(readLimit, Qt::Uninitialized);
    for (qint64 got; (got = source.readLine(buffer.data(), readLimit)) > 0;) {
        QByteArrayView bytes(buffer.constData(), got);
        ++lineNumber;
        bytesRead += bytes.size();
        if (bytes.size() > kLongestLine)
            throw Exception(QStringLiteral("%1:%2: the line is longer than %3 bytes").arg(sourceName).arg(lineNumber).arg(kLongestLine));
        if (progress)
            progress(bytesRead, size);
        // An Access file is read by its name only (libmdb reads its pages in any order): one
        // that arrives here came through a pipe or standard input.
        if (lineNumber == 1 && IsAccessSignature(QByteArray::fromRawData(bytes.data(), bytes.size())))
            throw Exception(QStringLiteral("%1: an Access database cannot be read from a pipe or standard input; "
                                           "give the name of its file")
                                .arg(sourceName));
        if (bytes.trimmed().isEmpty()) {
            if (firstBlankLine == 0)
                firstBlankLine = lineNumber;
            continue;
        }
        if (firstBlankLine != 0)
            throw Exception(QStringLiteral("%1:%2: a blank line before the end of the file").arg(sourceName).arg(firstBlankLine));
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        TCityRow row;
        try {
            row = TGeoNamesImport::ParseLine(DecodeLine(bytes));
        } catch (const Exception &error) {
            throw Exception(QStringLiteral("%1:%2: %3").arg(sourceName).arg(lineNumber).arg(error.Message()));
        }
        row.zipCode = zipCodes.Checked(row.zipCode, [lineNumber] { return QStringLiteral("line %1").arg(lineNumber); });
        writer.Add(row);
        ++rows;
    }
    if (source.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("%1: %2").arg(sourceName, source.errorString()));
    warnings << zipCodes.Warnings(sourceName);
    return rows;
}

} // namespace

TCityRow TGeoNamesImport::ParseLine(const QString &line)
{
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() != ColumnCount)
        throw Exception(QStringLiteral("%1 fields, expected %2").arg(fields.size()).arg(int(ColumnCount)));

    TCityRow row;
    row.zipCode = fields[ZipCode];
    row.city = fields[Place];
    row.state = fields[StateCode];
    row.county = fields[County];
    row.latitude = ParseCoordinate(fields[Latitude], "latitude", 90);
    row.longitude = ParseCoordinate(fields[Longitude], "longitude", 180);

    // Military post offices come without a state; their place ("APO AE") holds city and
    // state. One whose place names no state ("APO STA") takes the code of its ZIP range.
    static const QRegularExpression military(QStringLiteral("^([A-Z]+) ([A-Z]{2})$"));
    static const QRegularExpression militaryPost(QStringLiteral("^[ADF]PO\\b"));
    if (row.state.isEmpty()) {
        const QRegularExpressionMatch match = military.match(row.city);
        if (match.hasMatch()) {
            row.city = match.captured(1);
            row.state = match.captured(2);
        } else if (militaryPost.match(row.city).hasMatch()) {
            row.state = MilitaryStateOfZip(row.zipCode);
        }
    }
    return row;
}

int TGeoNamesImport::Run(const QString &sourcePath, const QString &outputPath, const TImportProgress &progress,
                         const TImportWarning &warning)
{
    QFile source;
    const QString sourceName = OpenSource(source, sourcePath);
    QStringList warnings;
    const int rows = TCityDatabaseOutput::Write(source, sourceName, outputPath, [&](TCityDatabaseWriter &writer) {
        return AddPlaces(source, sourceName, writer, progress, warnings);
    });
    // Said once the database is written: a run that fails says only why.
    for (const QString &message : std::as_const(warnings)) {
        if (warning)
            warning(message);
    }
    return rows;
}
