#pragma once

#include <QPoint>

class QHeaderView;

// Drags on a title row as QTest's mouse makes them, with the left button.

// Drags the right border of a section by dx pixels.
void DragBorder(QHeaderView *header, int section, int dx);
// Drags the title of one section, pressed near its left end, onto the middle of another's;
// gives the point of the release in the header's viewport.
QPoint DragTitleOnto(QHeaderView *header, int from, int onto);
