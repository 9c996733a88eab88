// A statement's text split into lines and joined again.

#include "base/StringList.h"

#include <QtTest>

class TestStringList : public QObject
{
    Q_OBJECT

private slots:
    void linesEndAtEveryKindOfBreak_data();
    void linesEndAtEveryKindOfBreak();
};

// LF, CR and CR LF each end a line, and a break at the very end opens no empty last line. LF then
// CR counts as two breaks, so "\n\r\r\n\n\ra" gives five empty lines and then "a".
void TestStringList::linesEndAtEveryKindOfBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one line") << "select * from uscitiesdata" << QStringList{"select * from uscitiesdata"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("LF, CR and CR LF") << "a\nb\rc\r\nd" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("a final break starts no line") << "a\r\n" << QStringList{"a"};
    QTest::newRow("empty lines between") << "\n\r\r\n\n\ra" << QStringList{"", "", "", "", "", "a"};
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("CR at the end after a line") << "a\nb\r" << QStringList{"a", "b"};
}

void TestStringList::linesEndAtEveryKindOfBreak()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    TStringList list;
    list.SetText(text);
    QCOMPARE(list.Count(), lines.size());
    // Joining the expected lines with LF checks that Text() writes every break back as one LF,
    // whatever kind came in, with none after the last line: "a\r\n" comes back as "a".
    QCOMPARE(list.Text(), lines.join(QLatin1Char('\n')));
}

QTEST_APPLESS_MAIN(TestStringList)
#include "tst_stringlist.moc"
