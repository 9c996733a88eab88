#include "grid/SortMarker.h"

#include <QFontMetrics>
#include <QPainter>

QFont TSortMarker::NumberFont(const QFont &titleFont)
{
    // The designed face, the raster "Small Fonts" at 5 points, is not here (Wine's copy starts at
    // 7 points). Liberation Sans at 5 points has the same 5-pixel digits; unsmoothed, as a raster
    // face is drawn. Style and weight stay those of the title.
    QFont font(titleFont);
    font.setFamily(QStringLiteral("Liberation Sans"));
    font.setPointSize(5);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

int TSortMarker::NeededWidth(const TTitleLook &title)
{
    return QFontMetrics(title.font).horizontalAdvance(title.caption) + kTriangleLeft;
}

void TSortMarker::Paint(QPainter *canvas, const QRect &cell, int mark, const TTitleLook &title, const QColor &shade,
                        const QColor &highlight)
{
    // The marker is placed from Right and Bottom, the first pixels past the cell.
    const int right = cell.x() + cell.width();
    const int top = cell.y();
    const int bottom = cell.y() + cell.height();
    const bool ascending = mark > 0;

    const QPen callerPen = canvas->pen();
    canvas->save();
    canvas->setRenderHint(QPainter::Antialiasing, false);

    // The position in the sort, on a box of the title's background so that a title's caption
    // running under it does not show through; numberAt is the box's top-left corner, not the
    // baseline.
    const QFont numberFont = NumberFont(title.font);
    const QFontMetrics numberMetrics(numberFont);
    const QString number = QString::number(qAbs(qint64(mark)));
    const QPoint numberAt(right - kNumberLeft, top + (ascending ? kNumberTopAscending : kNumberTopDescending));
    canvas->fillRect(QRect(numberAt, QSize(numberMetrics.horizontalAdvance(number), numberMetrics.height())),
                     title.back);
    canvas->setFont(numberFont);
    canvas->setPen(title.text);
    canvas->drawText(numberAt + QPoint(0, numberMetrics.ascent()), number);

    // The triangle over it, with the caller's pen in the marker colours: the edge from P1 to
    // the tip shaded, the other two highlighted.
    const QPoint p1(right - kTriangleLeft, ascending ? bottom - kTriangleInset : top + kTriangleInset);
    const QPoint p2(right - kTriangleTip, ascending ? top + kTriangleInset : bottom - kTriangleInset);
    const QPoint p3(right - kTriangleRight, p1.y());
    QPen pen = callerPen;
    pen.setColor(shade);
    canvas->setPen(pen);
    canvas->drawLine(p1, p2);
    pen.setColor(highlight);
    canvas->setPen(pen);
    canvas->drawLine(p2, p3);
    // Qt draws a line's last pixel: the closing base stops one pixel short, so that P1 keeps
    // the shade of the first edge. The tip is redrawn by the highlighted edge.
    canvas->drawLine(p3, p1 + QPoint(1, 0));
    canvas->restore();
}
