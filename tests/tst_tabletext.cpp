/*
 * Checks the text that TableText writes for a table of column titles and rows as TSV, CSV or JSON,
 * and the rows-only text from TableRowsText. The cells test builds a two-column table with one
 * row, varies only the first cell, and compares each format's whole text. formulasLeaveAsTexts
 * writes one-column CSV tables under a chosen default locale to see which cells get an apostrophe
 * before them. titlesAlone covers a table with no rows. cleanup sets the default locale back to C
 * after every row, because formulasLeaveAsTexts changes it.
 */
#include "base/NumberFormat.h"
#include "base/TableText.h"

#include <QtTest>

// Registers TTableFormat as a metatype so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(TTableFormat)

class TestTableText : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void cells_data();
    void cells();
    void formulasLeaveAsTexts_data();
    void formulasLeaveAsTexts();
    void titlesAlone_data();
    void titlesAlone();
};

void TestTableText::cells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<TTableFormat>("format");
    QTest::addColumn<QString>("text");
    // Each case holds one cell and the form expected for it in each format; the loop below wraps
    // that form in the title line and the rest of the row.
    const struct
    {
        const char *name;
        QString cell;
        QString tsv;
        QString csv;
        QString json;
    } cases[] = {
        {"plain", "Fresno", "Fresno", "Fresno", "\"Fresno\""},
        {"empty", "", "", "", "\"\""},
        {"comma", "Smith, Jones", "Smith, Jones", "\"Smith, Jones\"", "\"Smith, Jones\""},
        {"quote", "Say \"hi\"", "\"Say \"\"hi\"\"\"", "\"Say \"\"hi\"\"\"", "\"Say \\\"hi\\\"\""},
        {"tab", "a\tb", "\"a\tb\"", "a\tb", "\"a\\tb\""},
        {"line feed", "a\nb", "\"a\nb\"", "\"a\nb\"", "\"a\\nb\""},
        {"carriage return", "a\rb", "\"a\rb\"", "\"a\rb\"", "\"a\\rb\""},
        {"backslash", "a\\b", "a\\b", "a\\b", "\"a\\\\b\""},
        {"control character", QStringLiteral("a\x01" "b"), QStringLiteral("a\x01" "b"), QStringLiteral("a\x01" "b"), "\"a\\u0001b\""},
        {"non-ASCII letters", QStringLiteral("Cañon Zürich 東京"), QStringLiteral("Cañon Zürich 東京"),
         QStringLiteral("Cañon Zürich 東京"), QStringLiteral("\"Cañon Zürich 東京\"")},
        {"leading blank kept", " x", " x", " x", "\" x\""},
        {"DEL and a C1 control", QStringLiteral("a\x7f" "b\u009b" "c"), QStringLiteral("a\x7f" "b\u009b" "c"),
         QStringLiteral("a\x7f" "b\u009b" "c"), "\"a\\u007fb\\u009bc\""},
        {"formula", "=1+1", "=1+1", "'=1+1", "\"=1+1\""},
        {"formula after a tab", "\t@SUM(A1)", "\"\t@SUM(A1)\"", "'\t@SUM(A1)", "\"\\t@SUM(A1)\""},
        {"formula with a comma", "+SUM(1,2)", "+SUM(1,2)", "\"'+SUM(1,2)\"", "\"+SUM(1,2)\""},
        {"negative number", "-122.4153", "-122.4153", "-122.4153", "\"-122.4153\""},
    };
    // Every case gives three rows. The titles are T and U, and the single data row ends with the
    // cell z. TSV lines end in LF, CSV lines in CR LF, and JSON is an array of one object keyed by
    // the titles. For example, the comma case expects the CSV text "T,U\r\n\"Smith,
    // Jones\",z\r\n".
    for (const auto &c : cases) {
        QTest::addRow("%s, tsv", c.name) << c.cell << TTableFormat::Tsv << "T\tU\n" + c.tsv + "\tz\n";
        QTest::addRow("%s, csv", c.name) << c.cell << TTableFormat::Csv << "T,U\r\n" + c.csv + ",z\r\n";
        QTest::addRow("%s, json", c.name) << c.cell << TTableFormat::Json
                                          << "[\n  {\"T\": " + c.json + ", \"U\": \"z\"}\n]\n";
    }
}

void TestTableText::cells()
{
    QFETCH(QString, cell);
    QFETCH(TTableFormat, format);
    QFETCH(QString, text);
    // Titles come first, then the list of rows: here one row holding the varied cell and z.
    const TTextTable table{{QStringLiteral("T"), QStringLiteral("U")}, {{cell, QStringLiteral("z")}}};
    QCOMPARE(QString::fromUtf8(TableText(table, format)), text);
    // The rows alone, for a table written a part at a time: all of it after the title line.
    if (format != TTableFormat::Json)
        QCOMPARE(QString::fromUtf8(TableRowsText(table, format)), text.mid(text.indexOf(u'\n') + 1));
}

void TestTableText::formulasLeaveAsTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("csv");
    const struct
    {
        const char *name;
        const char *column;
        QString cell;
        QString csv;
    } cases[] = {
        {"command", "text", "=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"plus", "text", "+SUM(1+1)", "'+SUM(1+1)"},
        {"at", "text", "@SUM(1+1)", "'@SUM(1+1)"},
        {"minus", "text", "-2+3", "'-2+3"},
        {"tab", "text", "\t=1+1", "'\t=1+1"},
        {"carriage return", "text", "\r=1+1", "\"'\r=1+1\""},
        {"quote inside", "text", "=\"a\"", "\"'=\"\"a\"\"\""},
        {"equals sign later", "text", "a=1", "a=1"},
        {"minus alone", "number", "-", "'-"},
        {"minus and a word", "number", "-abc", "'-abc"},
        {"sum of numbers", "number", "-1+1", "'-1+1"},
        {"cell reference", "number", "-E5", "'-E5"},
        {"minus infinity", "number", "-inf", "'-inf"},
        {"number and a blank", "number", "-1 ", "'-1 "},
        {"tab before a number", "number", "\t-1", "'\t-1"},
        {"negative number", "number", "-122.4153", "-122.4153"},
        {"number with exponent", "number", "-1.5e-7", "-1.5e-7"},
        {"number with a plus", "number", "+1", "+1"},
        {"negative number as text", "text", "-122.4153", "'-122.4153"},
        {"number with a plus as text", "text", "+1", "'+1"},
        {"negative number, types unknown", "unknown", "-5", "-5"},
        {"formula, types unknown", "unknown", "-5+A1", "'-5+A1"},
        {"title", "title", "-1", "'-1"},
        {"title of a formula", "title", "=A1", "'=A1"},
    };
    // These rows keep the C locale and read the column kind from their case.
    for (const auto &c : cases)
        QTest::addRow("%s", c.name) << "C" << c.column << c.cell << c.csv;

    // Numbers as the grid shows them in the user's format: signs, separators and digits of its own.
    for (const char *name : {"en_US", "de_DE", "fr_FR", "sv_SE", "fa_IR", "ar_EG", "he_IL"}) {
        // FloatToStr gives the longitude as it would be shown in the named locale. Where that
        // locale's decimal separator is a comma, the CSV cell must be quoted, and the quoted
        // lambda adds the quotes.
        const QString shown = FloatToStr(-122.4153, QLocale(QString::fromLatin1(name)));
        const auto quoted = [](const QString &cell) { return cell.contains(u',') ? u'"' + cell + u'"' : cell; };
        // As a number column the shown text is written unchanged. As a text column it gets an
        // apostrophe only when it begins with an ASCII hyphen-minus, so a locale whose minus sign
        // is some other character leaves the text unchanged.
        QTest::addRow("longitude in %s", name) << name << "number" << shown << quoted(shown);
        QTest::addRow("longitude as text in %s", name)
            << name << "text" << shown << quoted(shown.startsWith(u'-') ? QLatin1Char('\'') + shown : shown);
    }
}

// CSV cells that a spreadsheet would run as formulas are written with an apostrophe before
// them; numbers stay numbers. TSV and JSON keep every cell as it is (see cells).
void TestTableText::formulasLeaveAsTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, column);
    QFETCH(QString, cell);
    QFETCH(QString, csv);
    // The default locale changes how the number column's cells are read; cleanup puts C back after
    // the row.
    QLocale::setDefault(QLocale(locale));
    // The table has one title T, one row holding the cell, and an empty third part. If textColumns
    // is left unset, the column's kind is unknown, which is the "unknown" case.
    TTextTable table{{QStringLiteral("T")}, {{cell}}, {}};
    QString expected = "T\r\n" + csv + "\r\n";
    if (column == QLatin1String("title")) {
        // For "title" the cell becomes the only title and there are no rows, so the expected text
        // is just that title line.
        table = TTextTable{{cell}, {}, {}};
        expected = csv + "\r\n";
    } else if (column != QLatin1String("unknown")) {
        // One flag per column: true declares the column text and false declares it a number, and
        // that changes what counts as a formula. For example, "-122.4153" is left as it is in a
        // number column but gets an apostrophe in a text column.
        table.textColumns = {column == QLatin1String("text")};
    }
    QCOMPARE(QString::fromUtf8(TableText(table, TTableFormat::Csv)), expected);
}

void TestTableText::titlesAlone_data()
{
    QTest::addColumn<TTableFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("tsv") << TTableFormat::Tsv << "CITY\tSTATE\n";
    QTest::newRow("csv") << TTableFormat::Csv << "CITY,STATE\r\n";
    // With no rows, JSON writes only an empty array and the titles do not appear, while TSV and
    // CSV still write the title line.
    QTest::newRow("json") << TTableFormat::Json << "[]\n";
}

void TestTableText::titlesAlone()
{
    QFETCH(TTableFormat, format);
    QFETCH(QString, text);
    const TTextTable table{{QStringLiteral("CITY"), QStringLiteral("STATE")}, {}};
    QCOMPARE(QString::fromUtf8(TableText(table, format)), text);
}

QTEST_GUILESS_MAIN(TestTableText)
#include "tst_tabletext.moc"
