// A number written in the user's format is QLocale's text of it, and reads back as the same
// number, in every locale Qt knows.

#include "base/NumberFormat.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

// Each _data slot fills a table whose rows QtTest runs, one at a time, through the slot of the
// same name without the suffix; the test slot reads the columns by name with QFETCH.
class TestNumberFormat : public QObject
{
    Q_OBJECT

private slots:
    void generalFormatInTheCLocale_data();
    void generalFormatInTheCLocale();
    // Both locale-wide checks take their rows from values(), so the text is compared and read back
    // for the same numbers.
    void floatTextIsTheLocalesOwn_data() { values(); }
    void floatTextIsTheLocalesOwn();
    void floatTextReadsBack_data() { values(); }
    void floatTextReadsBack();

private:
    static void values();
};

void TestNumberFormat::generalFormatInTheCLocale_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("coordinate") << -122.4153 << "-122.4153";
    QTest::newRow("whole number") << 100.0 << "100";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero is expected without its sign, and the second comparison in the test holds Qt's
    // own text to the same.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("fraction") << 0.5 << "0.5";
    // %g keeps fixed notation while the decimal exponent is -4 or more: 0.0001234 has exponent -4,
    // whereas -1.5e-5 has -5 and takes an exponent.
    QTest::newRow("1e-4, still fixed") << 0.0001234 << "0.0001234";
    QTest::newRow("1e-5, with an exponent") << -1.5e-5 << "-1.5e-05";
    // At 15 digits the switch comes at exponent 15: 123456789012345 has exponent 14 and stays
    // fixed, while 1e15 does not.
    QTest::newRow("15 digits before the point") << 123456789012345.0 << "123456789012345";
    QTest::newRow("1e15, with an exponent") << 1e15 << "1e+15";
    QTest::newRow("a three-digit exponent") << 1.25e300 << "1.25e+300";
    QTest::newRow("a third, to 15 digits") << 1.0 / 3 << "0.333333333333333";
    // The value is below 2^45 with two fraction bits, so it is held exactly; the digit after the
    // 15th is an exact 5, and it rounds up to .3.
    QTest::newRow("an exact half past the 15th digit") << 33110032036284.25 << "33110032036284.3";
    // This 16-digit integer is held exactly; at 15 digits ...2085 rounds to ...209, and exponent
    // 15 forces the exponent form.
    QTest::newRow("16 digits, rounded up") << 4816087326172085.0 << "4.81608732617209e+15";
    // Trailing zeros are dropped: the 15th significant digit is 0, so only 14 digits are written.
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

void TestNumberFormat::values()
{
    QTest::addColumn<QList<double>>("values");
    // A fixed seed makes every run draw the same values.
    std::mt19937_64 random(11);
    const auto draw = [&](const auto &value) {
        QList<double> values;
        for (int i = 0; i < 200; ++i)
            values << value();
        return values;
    };
    // random() % 3600001 - 1800000 spans -1800000 to 1800000, so the values run from -180 to 180
    // with four decimals.
    QTest::newRow("coordinates") << draw([&] { return double(std::int64_t(random() % 3600001) - 1800000) / 10000; });
    // Shifting out 11 bits leaves a 53-bit integer, held exactly; halving it gives whole and half
    // numbers up to about 4.5e15, around the 15-digit switch.
    QTest::newRow("whole numbers around 15 digits") << draw([&] { return double(std::int64_t(random() >> 11)) / 2; });
    QTest::newRow("tiny and huge") << draw([&] { return std::ldexp(double(random() % 1000) + 1, int(random() % 200) - 100); });
    QTest::newRow("any double") << draw([&] {
        for (;;) {
            const std::uint64_t bits = random();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            // Random bits whose exponent is all ones are infinities or NaNs; they come up about
            // once in 2048 draws and are drawn again.
            if (std::isfinite(value))
                return value;
        }
    });
    QTest::newRow("zero and ones") << QList<double>{0.0, -0.0, 1.0, -1.0, 0.1, -0.5, 1e15, 1e-4, 1e-5, 1e16};
}

namespace {

// What a check finds wrong with the values in every locale Qt knows (writing numbers
// without group separators, as the user's format does); the first five.
template <typename Check>
QString Differences(const QList<double> &values, Check check)
{
    QStringList differences;
    // Any language, script and territory matches every locale; each is taken by value, so setting
    // its number options changes only this copy.
    for (QLocale locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        for (const double value : values) {
            if (const QString difference = check(locale, value); !difference.isEmpty())
                differences << locale.name() + QStringLiteral(": ") + difference;
        }
    }
    return differences.mid(0, 5).join(QStringLiteral("; "));
}

} // namespace

void TestNumberFormat::floatTextIsTheLocalesOwn()
{
    QFETCH(QList<double>, values);
    const QString differences = Differences(values, [](const QLocale &locale, double value) {
        const QString ours = FloatToStr(value, locale);
        const QString qt = locale.toString(value, 'g', 15);
        return ours == qt ? QString() : ours + QStringLiteral(" for ") + qt;
    });
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

void TestNumberFormat::floatTextReadsBack()
{
    QFETCH(QList<double>, values);
    const QString differences = Differences(values, [](const QLocale &locale, double value) {
        const QString text = FloatToStr(value, locale);
        // The 15 digits written hold the value to 15 significant digits.
        const double read = StrToFloatDef(text, NAN, locale);
        // The bound is relative, so zero must read back as exactly zero; text that fails to parse
        // yields NAN, which fails the comparison and is reported.
        return std::abs(read - value) <= std::abs(value) * 1e-14 ? QString()
                                                                  : text + QStringLiteral(" read as ") + QString::number(read, 'g', 17);
    });
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
