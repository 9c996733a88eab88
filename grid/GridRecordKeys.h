#pragma once

#include "grid/GridIndicator.h"

#include <QString>

#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QModelIndex;
class TClientDataSet;

// A new row that has not been changed.
bool IsEmptyNewRecord(const TClientDataSet &set);
// Leaving the row being edited posts it, or drops it when it was not changed.
void EndLeftRecord(TClientDataSet &set);
// What the indicator column shows at a row: the edited row's state, else the current row's
// (editing while its cell editor is open).
TGridIndicator::TMark RecordMark(const TClientDataSet *set, int row, const QModelIndex &current, bool cellEditing);

// Whether the key leaves the current cell or acts on its record.
bool LeavesTheCell(const QKeyEvent *event);

// The grid's record keys on a view of the result set's rows: Insert adds a row
// at the current one, Down on the last row appends one (unless that row is a new one still
// empty), Ctrl+Delete deletes the current row, Escape drops the edit of the row. The view's
// current cell moves to a new row. confirmDelete, when set, is asked before a row is deleted.
// True when the key was one of them; errors of the result set pass on.
bool HandleRecordKey(const QKeyEvent *event, TClientDataSet &set, QAbstractItemView &view,
                     const std::function<bool(const QString &question)> &confirmDelete);
