/*
 * Test helpers that build a city database through the program's own writer inside a temporary
 * folder. They can also write raw bytes as a database file, or damage one page of an existing
 * file. The fixture owns its temporary folder, so the database file lasts as long as the object
 * does. m_path can be built from m_dir in the initialiser list because m_dir is declared first.
 */
#include "CityFixture.h"

#include <QFile>

CityFixture::CityFixture(const std::vector<TCityRow> &rows, const QString &name)
    : m_path(m_dir.filePath(name))
{
    TCityDatabaseWriter writer(m_path);
    for (const TCityRow &row : rows)
        writer.Add(row);
    // Finish is called only after every row has been added.
    writer.Finish();
}

std::vector<TCityRow> CityFixture::sampleRows()
{
    // The rows include two Fresno rows, a state stored in lowercase, an apostrophe in a city name,
    // a row without a county, a row without a city, and a ZIP code with a leading zero.
    return {
        {QStringLiteral("San Francisco"), QStringLiteral("CA"), QStringLiteral("San Francisco"), QStringLiteral("94110"), 37.7509, -122.4153},
        {QStringLiteral("Fresno"), QStringLiteral("CA"), QStringLiteral("Fresno"), QStringLiteral("93650"), 36.8411, -119.801},
        {QStringLiteral("Fresno"), QStringLiteral("CA"), QStringLiteral("Fresno"), QStringLiteral("93701"), 36.7487, -119.7868},
        {QStringLiteral("O'Neill"), QStringLiteral("NE"), QStringLiteral("Holt"), QStringLiteral("68763"), 42.4578, -98.6476},
        {QStringLiteral("Albany"), QStringLiteral("ny"), QStringLiteral("Albany"), QStringLiteral("12207"), 42.6584, -73.7477},
        {QStringLiteral("APO"), QStringLiteral("AE"), QString(), QStringLiteral("09007"), 49.4077, 8.6908},
        {QString(), QStringLiteral("TX"), QStringLiteral("Harris"), QStringLiteral("77001"), 29.8131, -95.3098},
        {QStringLiteral("Holtsville"), QStringLiteral("NY"), QStringLiteral("Suffolk"), QStringLiteral("00501"), 40.8154, -73.0451},
    };
}

QByteArray AccessDatabasePage()
{
    // A 4096-byte page of zeros; only its first 24 bytes are set.
    QByteArray page(4096, '\0');
    page.replace(0, 24, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24));
    return page;
}

bool WriteDatabaseFile(const QString &path, const QByteArray &content)
{
    // Empty content creates no file yet counts as success, so a test can ask for a missing
    // database.
    if (content.isEmpty())
        return true;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool DamageDatabasePage(const QString &path, int page)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return false;
    // The page size, big-endian at offset 16; 1 stands for 65536.
    const int stored = uchar(header.at(16)) << 8 | uchar(header.at(17));
    // SQLite stores the page size big-endian at offset 16, so bytes 0x10 0x00 give 4096.
    const int size = stored == 1 ? 65536 : stored;
    // The page's b-tree header starts with its kind; page 1 has the file header before it.
    const qint64 kind = qint64(page - 1) * size + (page == 1 ? 100 : 0);
    // 0xff is not one of SQLite's b-tree page kinds, so reading that page reports the database as
    // malformed.
    return file.seek(kind) && file.write("\xff", 1) == 1;
}
