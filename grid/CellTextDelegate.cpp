#include "grid/CellTextDelegate.h"

#include "base/ShownText.h"

#include <QComboBox>
#include <QLineEdit>

#include <limits>

QString TCellTextDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    // Cut before the base turns line breaks into line separators, which copies the whole text.
    if (value.typeId() == QMetaType::QString)
        return QStyledItemDelegate::displayText(ShownText(value.toString()), locale);
    return QStyledItemDelegate::displayText(value, locale);
}

QWidget *TCellTextDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    TakeAnyLength(editor);
    return editor;
}

void TCellTextDelegate::TakeAnyLength(QWidget *editor)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (auto *box = qobject_cast<QComboBox *>(editor))
        line = box->lineEdit();
    if (line)
        line->setMaxLength(std::numeric_limits<int>::max());
}
