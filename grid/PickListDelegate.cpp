/*
 * Gives a cell whose column ColumnAt finds an editable combo box filled with that column's pick
 * list, and any other cell the editor of TCellTextDelegate. setEditorData and setModelData
 * recognise the combo box with qobject_cast and hand any other editor to QStyledItemDelegate.
 */
#include "grid/PickListDelegate.h"

#include "grid/columns/Column.h"
#include "grid/GridColumnsModel.h"

#include <QComboBox>

TPickListDelegate::TPickListDelegate(const TGridColumnsModel *columns, QObject *parent)
    : TCellTextDelegate(parent), m_columns(columns)
{
}

QWidget *TPickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    const TColumn *column = m_columns->ColumnAt(index.column());
    if (!column)
        return TCellTextDelegate::createEditor(parent, option, index);
    auto *editor = new QComboBox(parent);
    editor->setObjectName(QStringLiteral("PickList"));
    // Any text may still be typed; the list only offers values.
    editor->setEditable(true);
    editor->setInsertPolicy(QComboBox::NoInsert);
    editor->addItems(column->PickList());
    // DropDownRows may be 0, so at least one row is shown: 0 gives 1, 7 gives 7.
    editor->setMaxVisibleItems(qMax(1, column->DropDownRows()));
    TakeAnyLength(editor);
    return editor;
}

void TPickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QString text = index.data(Qt::EditRole).toString();
    // findText gives -1 for a value that is not in the list, which leaves no item selected;
    // setEditText then still shows that value.
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
}

void TPickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // In an editable box currentText is the edited text, so a value typed outside the list is
    // stored as well.
    model->setData(index, box->currentText(), Qt::EditRole);
}
