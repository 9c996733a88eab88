/*
 * Checks the conversion of a file name's raw bytes to a QString and back, and opening a file by
 * such a name. Valid UTF-8 decodes to its characters; each byte outside a valid sequence turns
 * into U+DC00 plus the byte and comes back unchanged. OpenForReading reports an empty string on
 * success and the system's error text otherwise.
 */
#include "base/FileNameBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The text of bytes that are no part of a UTF-8 character.
QString Escaped(std::initializer_list<int> bytes)
{
    QString text;
    for (const int byte : bytes)
        text += QChar(char16_t(0xdc00 + byte));
    return text;
}

} // namespace

class TestFileNameBytes : public QObject
{
    Q_OBJECT

private slots:
    void namesComeBackByteForByte_data();
    void namesComeBackByteForByte();
    void fileIsOpenedByItsBytes();
};

void TestFileNameBytes::namesComeBackByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("cities.db") << "cities.db";
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xe6\x9d\xb1.db") << "Caf\u00e9 \u6771.db";
    QTest::newRow("outside the BMP") << QByteArray("\xf0\x90\x82\x80.db") << QString::fromUcs4(U"\U00010080.db");
    QTest::newRow("Latin-1") << QByteArray("Caf\xe9.db") << "Caf" + Escaped({0xe9}) + ".db";
    // A cut sequence, an overlong form, an encoded surrogate and a code point above U+10FFFF are
    // each escaped byte by byte, not replaced or dropped.
    QTest::newRow("a cut character") << QByteArray("a\xe6\x9d") << "a" + Escaped({0xe6, 0x9d});
    QTest::newRow("an overlong slash") << QByteArray("a\xc0\xaf") << "a" + Escaped({0xc0, 0xaf});
    QTest::newRow("an encoded surrogate") << QByteArray("\xed\xb3\xa9") << Escaped({0xed, 0xb3, 0xa9});
    QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << Escaped({0xf4, 0x90, 0x80, 0x80});
    // A valid four-byte character right before an escaped byte tests that the surrogate pair and
    // the escape do not merge.
    QTest::newRow("an escaped byte after a pair") << QByteArray("\xf0\x90\x82\x80\xff")
                                                  << QString::fromUcs4(U"\U00010080") + Escaped({0xff});
}

// Every name is text that comes back to its bytes: a byte that is no part of a UTF-8
// character as U+DC00 + byte.
void TestFileNameBytes::namesComeBackByteForByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(FileNameText(bytes), text);
    // The round trip is checked in both directions for every row.
    QCOMPARE(FileNameBytes(text), bytes);
}

void TestFileNameBytes::fileIsOpenedByItsBytes()
{
    QTemporaryDir dir;
    // The raw byte 0xe9 makes a name that is not UTF-8. fopen takes it unchanged, so the file on
    // disk has exactly these bytes.
    const QByteArray name = QFile::encodeName(dir.path()) + "/Caf\xe9.txt";
    QFile written;
    QVERIFY(written.open(::fopen(name.constData(), "w"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(written.write("a place\n"), 8);
    written.close();

    QFile file;
    // The name reaches OpenForReading only as text from FileNameText, so it must map back to the
    // same bytes to find the file.
    QCOMPARE(OpenForReading(file, FileNameText(name)), QString());
    QCOMPARE(file.readAll(), QByteArray("a place\n"));
    QFile missing;
    // A name that does not exist yields the system text for ENOENT.
    QCOMPARE(OpenForReading(missing, FileNameText(name + "x")), qt_error_string(ENOENT));
}

QTEST_GUILESS_MAIN(TestFileNameBytes)
#include "tst_filenamebytes.moc"
