/*
 * Decides how the grid's record keys act on a client data set, and which mark the indicator column
 * shows at each row.
 */
#include "grid/GridRecordKeys.h"

#include "data/ClientDataSet.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace {

void GoToEditedRecord(const TClientDataSet &set, QAbstractItemView &view, int column)
{
    // A negative edit position means no record is being edited. A column of -1, from an invalid
    // current cell, becomes 0.
    if (set.EditPosition() >= 0)
        view.setCurrentIndex(view.model()->index(set.EditPosition(), qMax(column, 0)));
}

} // namespace

bool IsEmptyNewRecord(const TClientDataSet &set)
{
    return set.State() == TDataSetState::dsInsert && !set.Modified();
}

void EndLeftRecord(TClientDataSet &set)
{
    if (set.Modified())
        set.Post();
    else
        set.Cancel();
}

TGridIndicator::TMark RecordMark(const TClientDataSet *set, int row, const QModelIndex &current, bool cellEditing)
{
    // The edited record wins over the current row: while row 3 is being inserted and row 5 is
    // current, row 3 shows Inserting and row 5 shows Current.
    if (set && set->EditPosition() == row)
        return set->State() == TDataSetState::dsInsert ? TGridIndicator::TMark::Inserting : TGridIndicator::TMark::Editing;
    if (!current.isValid() || current.row() != row)
        return TGridIndicator::TMark::None;
    return cellEditing ? TGridIndicator::TMark::Editing : TGridIndicator::TMark::Current;
}

bool LeavesTheCell(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

bool HandleRecordKey(const QKeyEvent *event, TClientDataSet &set, QAbstractItemView &view,
                     const std::function<bool(const QString &question)> &confirmDelete)
{
    // Keypad keys count the same as the main ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const QModelIndex current = view.currentIndex();
    // Without a current cell, the keys act on row 0.
    const int row = current.isValid() ? current.row() : 0;
    switch (event->key()) {
    case Qt::Key_Insert:
        if (modifiers != Qt::NoModifier)
            return false;
        // The new record goes in at the current row.
        set.SetRecNo(row);
        set.Insert();
        GoToEditedRecord(set, view, current.column());
        return true;
    case Qt::Key_Down: {
        const bool onLast = set.RecordCount() == 0 || row == set.RecordCount() - 1;
        // Not while the last row is a new, unchanged record, so repeated Down presses do not stack
        // empty records.
        if (modifiers != Qt::NoModifier || !onLast || IsEmptyNewRecord(set))
            return false;
        set.Append();
        GoToEditedRecord(set, view, current.column());
        return true;
    }
    case Qt::Key_Delete: {
        if (modifiers != Qt::ControlModifier || set.RecordCount() == 0)
            return false;
        // The key is consumed even when the question is declined, so Delete does nothing else.
        if (!confirmDelete || confirmDelete(QStringLiteral("Delete record?"))) {
            set.SetRecNo(row);
            set.Delete();
        }
        return true;
    }
    case Qt::Key_Escape:
        // With no record being edited, Escape is left to the view.
        if (set.EditPosition() < 0)
            return false;
        set.Cancel();
        return true;
    default:
        return false;
    }
}
