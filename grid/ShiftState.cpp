/*
 * Turns a mouse event's modifier keys, buttons and double-click type into TShiftState flags.
 */
#include "grid/ShiftState.h"

#include <QMouseEvent>

TShiftState ShiftStateOf(const QMouseEvent *event)
{
    TShiftState shift;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    // On a release, buttons() no longer holds the released button; adding button() keeps it, so
    // releasing the left button still sets ssLeft.
    const Qt::MouseButtons buttons = event->buttons() | event->button();
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    if (event->type() == QEvent::MouseButtonDblClick)
        shift |= ssDouble;
    return shift;
}
