#include "base/NumberFormat.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TestNumberFormat : public QObject
{
    Q_OBJECT

private slots:
    void generalFormatInTheCLocale_data();
    void generalFormatInTheCLocale();
};

void TestNumberFormat::generalFormatInTheCLocale_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("coordinate") << -122.4153 << "-122.4153";
    QTest::newRow("whole number") << 100.0 << "100";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("fraction") << 0.5 << "0.5";
    QTest::newRow("1e-4, still fixed") << 0.0001234 << "0.0001234";
    QTest::newRow("1e-5, with an exponent") << -1.5e-5 << "-1.5e-05";
    QTest::newRow("15 digits before the point") << 123456789012345.0 << "123456789012345";
    QTest::newRow("1e15, with an exponent") << 1e15 << "1e+15";
    QTest::newRow("a three-digit exponent") << 1.25e300 << "1.25e+300";
    QTest::newRow("a third, to 15 digits") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("an exact half past the 15th digit") << 33110032036284.25 << "33110032036284.3";
    QTest::newRow("16 digits, rounded up") << 4816087326172085.0 << "4.81608732617209e+15";
    QTest::newRow("the smallest normal number") << std::numeric_limits<double>::min() << "2.2250738585072e-308";
    QTest::newRow("a subnormal number") << 4.9406564584124654e-324 << "4.94065645841247e-324";
    QTest::newRow("the largest number") << std::numeric_limits<double>::max() << "1.79769313486232e+308";
    QTest::newRow("infinity") << -std::numeric_limits<double>::infinity() << "-inf";
}

// Numbers in the C locale are written as Qt writes them (15 significant digits, printf's %g
// layout, an exact half rounded away from zero), whichever way the text is made.
void TestNumberFormat::generalFormatInTheCLocale()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FloatToStr(value, QLocale::c()), text);
    QCOMPARE(FloatToStr(value, QLocale::c()), QLocale::c().toString(value, 'g', 15));
}

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
