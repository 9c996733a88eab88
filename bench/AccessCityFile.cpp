#include "AccessCityFile.h"

#include <QList>
#include <QtEndian>

#include <cstring>

namespace {

// Jet 4: 4096-byte pages; a data page's header of 14 bytes with the owning table definition
// at 4 and the row count at 12, then the rows' offsets; a table definition's row count at 16
// and its page map's row at 55.
constexpr int kPage = 4096;
constexpr int kDataPage = 0x01;
constexpr int kTableDefinition = 0x02;
constexpr int kMapPage = 0x05;
constexpr int kHeader = 14;
constexpr int kOffsetMask = 0x1fff;

quint16 U16(const QByteArray &file, qsizetype at)
{
    return qFromLittleEndian<quint16>(file.constData() + at);
}

quint32 U32(const QByteArray &file, qsizetype at)
{
    return qFromLittleEndian<quint32>(file.constData() + at);
}

void PutU16(QByteArray &file, qsizetype at, quint16 value)
{
    qToLittleEndian(value, file.data() + at);
}

void PutU32(QByteArray &file, qsizetype at, quint32 value)
{
    qToLittleEndian(value, file.data() + at);
}

// The bytes of row `row` on the page starting at `page`: [start, end).
std::pair<qsizetype, qsizetype> RowBounds(const QByteArray &file, qsizetype page, int row)
{
    const qsizetype start = page + (U16(file, page + kHeader + 2 * row) & kOffsetMask);
    const qsizetype end = row == 0 ? page + kPage : page + (U16(file, page + kHeader + 2 * (row - 1)) & kOffsetMask);
    return {start, end};
}

QByteArray Compressed(const char *text)
{
    return QByteArray("\xff\xfe") + text;
}

QByteArray DoubleBytes(double value)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

void Put(QByteArray &row, qsizetype at, const QByteArray &bytes)
{
    row.replace(at, bytes.size(), bytes);
}

} // namespace

QByteArray GrowAccessCityFile(const QByteArray &bigMdb, int extraRows)
{
    QByteArray file = bigMdb;
    const QByteArray zipName("Z\0I\0P\0C\0O\0D\0E\0", 14);
    qsizetype definition = -1;
    for (qsizetype page = 0; page < file.size(); page += kPage) {
        if (file.at(page) == kTableDefinition && file.mid(page, kPage).contains(zipName))
            definition = page;
    }
    if (definition < 0 || extraRows <= 0 || extraRows >= 36 * 36 * 36)
        return {};
    const quint32 definitionPage = quint32(definition / kPage);

    // The row of "City 150" is the template: its values have the lengths of the new ones.
    QList<qsizetype> dataPages;
    QByteArray templateRow;
    const QByteArray templateCity = Compressed("City 150");
    for (qsizetype page = 0; page < file.size(); page += kPage) {
        if (file.at(page) != kDataPage || U32(file, page + 4) != definitionPage)
            continue;
        dataPages << page / kPage;
        const qsizetype found = file.indexOf(templateCity, page);
        if (found < 0 || found >= page + kPage)
            continue;
        for (int row = 0; row < U16(file, page + 12); ++row) {
            const auto [start, end] = RowBounds(file, page, row);
            if (found >= start && found < end)
                templateRow = file.mid(start, end - start);
        }
    }
    const qsizetype city = templateRow.indexOf(templateCity) + 7;
    const qsizetype county = templateRow.indexOf(Compressed("County 150")) + 9;
    const qsizetype zip = templateRow.indexOf(Compressed("00150")) + 2;
    const qsizetype latitude = templateRow.indexOf(DoubleBytes(30.15));
    const qsizetype longitude = templateRow.indexOf(DoubleBytes(-97.15));
    if (templateRow.isEmpty() || city < 7 || county < 9 || zip < 2 || latitude < 0 || longitude < 0)
        return {};

    const QByteArray templatePage = file.mid(dataPages.first() * kPage, kHeader);
    const qsizetype rowSize = templateRow.size();
    const int rowsPerPage = int((kPage - kHeader) / (rowSize + 2));
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int done = 0; done < extraRows;) {
        QByteArray page(kPage, '\0');
        page.replace(0, kHeader, templatePage);
        const int rows = qMin(rowsPerPage, extraRows - done);
        for (int k = 0; k < rows; ++k, ++done) {
            QByteArray row = templateRow;
            const char code[3] = {digits[done / 1296], digits[done / 36 % 36], digits[done % 36]};
            Put(row, city, QByteArray(code, 3));
            Put(row, county, QByteArray(code, 3));
            Put(row, zip, QByteArray::number(done % 100000).rightJustified(5, '0'));
            Put(row, latitude, DoubleBytes(25.0 + (done % 2400) / 100.0));
            Put(row, longitude, DoubleBytes(-124.0 + (done / 2400) * 0.25));
            const qsizetype at = kPage - (k + 1) * rowSize;
            page.replace(at, rowSize, row);
            PutU16(page, kHeader + 2 * k, quint16(at));
        }
        PutU16(page, 12, quint16(rows));
        PutU16(page, 2, quint16(kPage - kHeader - rows * (rowSize + 2)));
        dataPages << file.size() / kPage;
        file += page;
    }

    // The page map: a reference to one map page whose bits name the data pages.
    const quint32 mapPointer = U32(file, definition + 55);
    const qsizetype mapHolder = qsizetype(mapPointer >> 8) * kPage;
    const auto [mapStart, mapEnd] = RowBounds(file, mapHolder, int(mapPointer & 0xff));
    if (mapEnd - mapStart < 5 || file.size() / kPage >= (kPage - 4) * 8)
        return {};
    QByteArray mapPage(kPage, '\0');
    mapPage[0] = char(kMapPage);
    mapPage[1] = 1;
    for (const qsizetype page : dataPages)
        mapPage[4 + page / 8] = char(mapPage.at(4 + page / 8) | 1 << (page % 8));
    std::memset(file.data() + mapStart, 0, size_t(mapEnd - mapStart));
    file[mapStart] = 1;
    PutU32(file, mapStart + 1, quint32(file.size() / kPage));
    file += mapPage;
    PutU32(file, definition + 16, U32(file, definition + 16) + quint32(extraRows));
    return file;
}
