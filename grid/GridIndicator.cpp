/*
 * Draws the grid's indicator column as a vertical header: each row title is painted the usual way,
 * then the mark the grid reports for that row goes on top.
 */
#include "grid/GridIndicator.h"

#include <QPainter>
#include <QPainterPath>

TGridIndicator::TGridIndicator(const TRowMarks *marks, QWidget *parent)
    : QHeaderView(Qt::Vertical, parent), m_marks(marks)
{
    // Row titles have a fixed height and do not highlight with the selection, but they still take
    // clicks.
    setSectionResizeMode(QHeaderView::Fixed);
    setHighlightSections(false);
    setSectionsClickable(true);
}

void TGridIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The base leaves the painter in a state of its own; keep ours apart from it.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    // The mark is asked for at every paint, so a repaint always shows the grid's present state.
    const TMark mark = m_marks->IndicatorMark(logicalIndex);
    if (mark == TMark::None)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Marks are drawn around the section's centre. For a section at (0, 0) sized 20 by 20, the
    // centre is (10, 10) and the filled arrow's corners are (8, 6), (12, 10) and (8, 14).
    const QPointF centre = QRectF(rect).center();
    painter->setPen(QPen(palette().color(QPalette::ButtonText), 1));
    if (mark == TMark::Current) {
        QPainterPath arrow;
        arrow.moveTo(centre + QPointF(-2, -4));
        arrow.lineTo(centre + QPointF(2, 0));
        arrow.lineTo(centre + QPointF(-2, 4));
        arrow.closeSubpath();
        painter->fillPath(arrow, palette().color(QPalette::ButtonText));
    } else if (mark == TMark::Inserting) {
        // Three crossing strokes, each 8 units long, make the star.
        painter->drawLine(centre + QPointF(0, -4), centre + QPointF(0, 4));
        painter->drawLine(centre + QPointF(-3.5, -2), centre + QPointF(3.5, 2));
        painter->drawLine(centre + QPointF(-3.5, 2), centre + QPointF(3.5, -2));
    } else {
        // An I-beam, as for text being typed.
        painter->drawLine(centre + QPointF(0, -4), centre + QPointF(0, 4));
        painter->drawLine(centre + QPointF(-2, -4), centre + QPointF(2, -4));
        painter->drawLine(centre + QPointF(-2, 4), centre + QPointF(2, 4));
    }
    painter->restore();
}
