#include "base/ShownText.h"

#include <QtTest>

class TestShownText : public QObject
{
    Q_OBJECT

private slots:
    void longTextIsCutToItsBeginning_data();
    void longTextIsCutToItsBeginning();
};

void TestShownText::longTextIsCutToItsBeginning_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    const QString ellipsis(QChar(0x2026));
    const QString full(kMaxShownLength, QLatin1Char('a'));
    // U+1F600, two code units.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("short") << "Fresno" << "Fresno";
    QTest::newRow("as long as is shown") << full << full;
    QTest::newRow("one more") << full + QLatin1Char('b') << full.left(kMaxShownLength - 1) + ellipsis;
    QTest::newRow("a megabyte") << QString(1 << 20, QLatin1Char('c'))
                                << QString(kMaxShownLength - 1, QLatin1Char('c')) + ellipsis;
    // A character of two code units where the cut falls is not split: it goes as a whole.
    QTest::newRow("a character across the cut")
        << full.left(kMaxShownLength - 2) + face + full << full.left(kMaxShownLength - 2) + ellipsis;
    QTest::newRow("a character before the cut")
        << full.left(kMaxShownLength - 3) + face + full << full.left(kMaxShownLength - 3) + face + ellipsis;
}

void TestShownText::longTextIsCutToItsBeginning()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ShownText(text), shown);
    QVERIFY(ShownText(text).size() <= kMaxShownLength);
}

QTEST_APPLESS_MAIN(TestShownText)
#include "tst_showntext.moc"
