#pragma once

#include <QFlags>

class QMouseEvent;

// The keys and mouse buttons held at a mouse event, as the grid keeps them (FMouseShift): Shift
// at a title's press sorts by several columns.
enum TShiftStateFlag : unsigned { ssShift = 0x01, ssAlt = 0x02, ssCtrl = 0x04, ssLeft = 0x08, ssRight = 0x10,
                                  ssMiddle = 0x20, ssDouble = 0x40 };
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

TShiftState ShiftStateOf(const QMouseEvent *event);
