/*
 * Swallows wheel events and hands every other event to QObject's filter.
 */
#include "grid/WheelBlocker.h"

#include <QEvent>

bool TWheelBlocker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
