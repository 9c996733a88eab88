#include "grid/GridCellDelegate.h"

#include "data/Field.h"
#include "grid/GridColumnsModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QMetaProperty>

TGridCellDelegate::TGridCellDelegate(QAbstractItemView *view, const TGridColumnsModel *columns)
    : TCellTextDelegate(view), m_view(view), m_columns(columns)
{
}

void TGridCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The editor's value, read as the base does, but the model's answer is kept.
    const QVariant value = editor->metaObject()->userProperty().read(editor);
    if (model->setData(index, value, Qt::EditRole))
        return;
    // Only a number field refuses a text.
    const TField *field = m_columns->FieldAt(index.column());
    if (!field || !field->IsNumeric())
        return;
    m_refusedEditor = editor;
    m_refusal = field->DataType() == TFieldType::ftLargeint
                    ? QStringLiteral("'%1' is not a valid integer value.").arg(value.toString())
                    : QStringLiteral("'%1' is not a valid floating point value.").arg(value.toString());
}

bool TGridCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Another window taking the focus leaves the edit as it is; the grid taking it (a click on
    // a cell or a title) posts the text itself before it acts, so that it is refused only once.
    if (event->type() == QEvent::FocusOut &&
        (static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason ||
         QApplication::focusWidget() == m_view))
        return false;
    return QStyledItemDelegate::eventFilter(object, event);
}
