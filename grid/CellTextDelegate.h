#pragma once

#include <QStyledItemDelegate>

// The grid's cell delegates draw through this one: a cell lays out only the part of its text
// that a cell can show (ShownText), so a long value costs no more to lay out than a short
// one. The value itself, which the editor, the copy and the export take from the model,
// stays whole.
//
// Its editors take a text of any length: a line editor holds 32,767 characters unless told
// otherwise and cuts a longer value it is given, which leaving the cell would then post.
class TCellTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCellTextDelegate)

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text a cell lays out for its value, for painting and for its size alike.
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // Lets a line editor, or an editable combo box's, hold any length of text.
    static void TakeAnyLength(QWidget *editor);
};
