#pragma once

#include "grid/CellTextDelegate.h"

#include <QPointer>

class QAbstractItemView;
class TGridColumnsModel;

// Edits the grid's cells. A text that a number field refuses is noted with the reason, and its
// editor is left open for the grid to keep. The focus leaving the editor for its own grid, or
// the window losing the focus, commits nothing: the grid posts the text before it moves or sorts.
class TGridCellDelegate : public TCellTextDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridCellDelegate)

public:
    // columns: the model the view shows, which knows each section's field (not owned).
    TGridCellDelegate(QAbstractItemView *view, const TGridColumnsModel *columns);

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // The editor whose text was refused at the last hand-over since ForgetRefusal, and why.
    const QWidget *RefusedEditor() const { return m_refusedEditor; }
    const QString &Refusal() const { return m_refusal; }
    void ForgetRefusal() { m_refusedEditor = nullptr; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QAbstractItemView *m_view;
    const TGridColumnsModel *m_columns;
    mutable QPointer<QWidget> m_refusedEditor;
    mutable QString m_refusal;
};
