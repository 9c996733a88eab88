#include "TitleRowMouse.h"

#include <QHeaderView>
#include <QTest>

void DragBorder(QHeaderView *header, int section, int dx)
{
    const int y = header->height() / 2;
    const int border = header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(border, y));
    QTest::mouseMove(header->viewport(), QPoint(border + dx, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(border + dx, y));
}

QPoint DragTitleOnto(QHeaderView *header, int from, int onto)
{
    const int y = header->height() / 2;
    const QPoint press(header->sectionViewportPosition(from) + 20, y);
    const QPoint release(header->sectionViewportPosition(onto) + header->sectionSize(onto) / 2, y);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, press);
    QTest::mouseMove(header->viewport(), press + QPoint(10, 0));
    QTest::mouseMove(header->viewport(), release);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, release);
    return release;
}
