#pragma once

#include <QStringList>

// The sort fields after a title click: the fields of the sort in order and the descending
// ones among them.
struct TSortFields
{
    QStringList fields;
    QStringList descFields;
};

// What a click on a title does to the sort. A plain click first cuts the sort down to the
// clicked fields; then each clicked field, from the last to the first, joins the sort
// ascending when it is not in it, turns descending when it is ascending, and turns
// ascending again when it is descending, leaving the sort as well on a Shift-click
// (multi). Names compare without regard to case.
TSortFields ToggleSortLists(const QStringList &clicked, TSortFields current, bool multi);
