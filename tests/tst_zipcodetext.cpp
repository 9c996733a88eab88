/*
 * Checks ReadZipCode and IsZipCodeLike against one table of texts. Each row gives a text, whether
 * IsZipCodeLike accepts it, the form ReadZipCode finds and the five-digit code it reads. The two
 * are compared separately because they disagree for some rows: a run of digits of a wrong length
 * still counts as ZIP-code-like, while ReadZipCode reads no code from it. formName turns the form
 * into text, so a failed comparison prints a readable name instead of a number.
 */
#include "search/ZipCodeText.h"

#include <QtTest>

namespace {

QString formName(TZipCodeText::TForm form)
{
    switch (form) {
    case TZipCodeText::TForm::FiveDigits:
        return QStringLiteral("five digits");
    case TZipCodeText::TForm::ZipPlus4:
        return QStringLiteral("ZIP+4");
    case TZipCodeText::TForm::ZerosRestored:
        return QStringLiteral("zeros restored");
    case TZipCodeText::TForm::NotAZipCode:
        return QStringLiteral("not a ZIP code");
    }
    // Reached only by a value outside the enumerators; the empty text then fails the comparison of
    // every row.
    return QString();
}

} // namespace

class TestZipCodeText : public QObject
{
    Q_OBJECT

private slots:
    void forms_data();
    void forms();
};

void TestZipCodeText::forms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("zipCodeLike");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("zipCode");

    QTest::newRow("five digits") << "94110" << true << "five digits" << "94110";
    QTest::newRow("five digits with a leading zero") << "02134" << true << "five digits" << "02134";
    QTest::newRow("blanks and control characters around") << " \t94110\r\n" << true << "five digits" << "94110";
    QTest::newRow("ZIP+4") << "94110-1234" << true << "ZIP+4" << "94110";
    // Nine digits read as ZIP+4 even without the hyphen, and the +4 part is never kept in zipCode.
    QTest::newRow("ZIP+4 without its hyphen") << "941101234" << true << "ZIP+4" << "94110";
    // Three or four digits get their leading zeros back, e.g. "501" becomes "00501"; with a +4
    // part after them the form is still zeros restored.
    QTest::newRow("four digits") << "2134" << true << "zeros restored" << "02134";
    QTest::newRow("three digits") << "501" << true << "zeros restored" << "00501";
    QTest::newRow("four digits and +4") << "2134-5678" << true << "zeros restored" << "02134";
    QTest::newRow("three digits and +4") << "501-0001" << true << "zeros restored" << "00501";

    // From here on, digits of a wrong length or with a misplaced hyphen read as no code, yet
    // IsZipCodeLike still accepts them.
    QTest::newRow("two digits") << "94" << true << "not a ZIP code" << "";
    QTest::newRow("one digit") << "0" << true << "not a ZIP code" << "";
    QTest::newRow("six digits") << "941101" << true << "not a ZIP code" << "";
    QTest::newRow("eight digits") << "21341234" << true << "not a ZIP code" << "";
    QTest::newRow("ten digits") << "9411012345" << true << "not a ZIP code" << "";
    QTest::newRow("+4 of three digits") << "94110-123" << true << "not a ZIP code" << "";
    QTest::newRow("+4 of five digits") << "94110-12345" << true << "not a ZIP code" << "";
    QTest::newRow("two hyphens") << "94-110-1234" << true << "not a ZIP code" << "";
    QTest::newRow("six digits before +4") << "941101-1234" << true << "not a ZIP code" << "";
    // A hyphen at either end, letters, inner blanks, non-ASCII digits and a NUL make the text not
    // ZIP-code-like at all.
    QTest::newRow("hyphen at the end") << "94110-" << false << "not a ZIP code" << "";
    QTest::newRow("hyphen at the start") << "-94110" << false << "not a ZIP code" << "";
    QTest::newRow("a word") << "Fresno" << false << "not a ZIP code" << "";
    QTest::newRow("digits and a letter") << "9411O" << false << "not a ZIP code" << "";
    QTest::newRow("a blank inside") << "941 10" << false << "not a ZIP code" << "";
    QTest::newRow("other digits than ASCII") << QString::fromUtf8("٩٤١١٠") << false << "not a ZIP code" << "";
    QTest::newRow("full-width digits") << QString::fromUtf8("９４１１０") << false << "not a ZIP code" << "";
    // The explicit length of 6 keeps the NUL and the two digits after it in the string.
    QTest::newRow("a NUL inside") << QString::fromLatin1("941\0" "10", 6) << false << "not a ZIP code" << "";
    QTest::newRow("empty") << "" << false << "not a ZIP code" << "";
    QTest::newRow("blanks") << " \t " << false << "not a ZIP code" << "";
}

void TestZipCodeText::forms()
{
    QFETCH(QString, text);
    QFETCH(bool, zipCodeLike);
    QFETCH(QString, form);
    QFETCH(QString, zipCode);
    const TZipCodeText read = ReadZipCode(text);
    QCOMPARE(formName(read.form), form);
    QCOMPARE(read.zipCode, zipCode);
    QCOMPARE(IsZipCodeLike(text), zipCodeLike);
}

QTEST_GUILESS_MAIN(TestZipCodeText)
#include "tst_zipcodetext.moc"
