/*
 * Paints a drawing over the view's corner widget by filtering the widget's paint events.
 */
#include "grid/GridCornerCell.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

TGridCornerCell::TGridCornerCell(QWidget *corner, TDrawOver drawOver)
    : QObject(corner), m_corner(corner), m_drawOver(std::move(drawOver))
{
    m_corner->installEventFilter(this);
}

bool TGridCornerCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_corner || event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    // The corner's own look first, then the drawing on top.
    static_cast<QObject *>(m_corner)->event(event);
    QPainter canvas(m_corner);
    m_drawOver(&canvas, m_corner->rect());
    // Returning true keeps the event from reaching the corner again, which would paint over the
    // drawing.
    return true;
}
