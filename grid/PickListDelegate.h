#pragma once

#include "grid/CellTextDelegate.h"

class TGridColumnsModel;

// The cell editor of a column with a pick list: an editable box whose drop-down offers the
// list, as many rows at once as the column's DropDownRows.
class TPickListDelegate : public TCellTextDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPickListDelegate)

public:
    TPickListDelegate(const TGridColumnsModel *columns, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    const TGridColumnsModel *m_columns;
};
