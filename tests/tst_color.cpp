/*
 * Checks ColorToQColor. Plain values map with red in the low byte and blue in the third byte.
 * Values with 0xFF in the top byte are taken from the palette passed in, or give black when they
 * match no role.
 */
#include "grid/columns/Color.h"

#include <QtTest>

class TestColor : public QObject
{
    Q_OBJECT

private slots:
    void toQColor_data();
    void toQColor();
};

void TestColor::toQColor_data()
{
    QTest::addColumn<TColor>("color");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("white") << clWhite << QColor(255, 255, 255);
    QTest::newRow("red is the low byte") << TColor(0x000000FF) << QColor(255, 0, 0);
    QTest::newRow("blue is the third byte") << TColor(0x00FF0000) << QColor(0, 0, 255);
    QTest::newRow("mixed") << TColor(0x00123456) << QColor(0x56, 0x34, 0x12);
    QTest::newRow("button shadow from the palette") << clBtnShadow << QColor(1, 2, 3);
    QTest::newRow("button face") << TColor(0xFF00000F) << QColor(4, 5, 6);
    QTest::newRow("grey text is the disabled text") << TColor(0xFF000011) << QColor(7, 8, 9);
    QTest::newRow("system colour without a role") << TColor(0xFF000019) << QColor(0, 0, 0);
}

void TestColor::toQColor()
{
    QFETCH(TColor, color);
    QFETCH(QColor, expected);
    // Each role gets a distinct colour, so the expected value shows which role the conversion
    // read. The grey-text role is set only in the Disabled group.
    QPalette palette;
    palette.setColor(QPalette::Dark, QColor(1, 2, 3));
    palette.setColor(QPalette::Button, QColor(4, 5, 6));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(7, 8, 9));
    QCOMPARE(ColorToQColor(color, palette), expected);
}

QTEST_MAIN(TestColor)
#include "tst_color.moc"
