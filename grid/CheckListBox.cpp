#include "grid/CheckListBox.h"

#include <QStyledItemDelegate>

namespace {

// Check boxes change through the delegate only when the user toggles them: that is where the
// list learns of a toggle, apart from changes made by code.
class TToggleDelegate : public QStyledItemDelegate
{
public:
    explicit TToggleDelegate(TCheckListBox *list) : QStyledItemDelegate(list), m_list(list) {}

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const QVariant before = index.data(Qt::CheckStateRole);
        const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
        if (handled && index.data(Qt::CheckStateRole) != before)
            emit m_list->ClickCheck();
        return handled;
    }

private:
    TCheckListBox *m_list;
};

} // namespace

TCheckListBox::TCheckListBox(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new TToggleDelegate(this));
    setUniformItemSizes(true);
}

int TCheckListBox::Add(const QString &text)
{
    auto *item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
    item->setCheckState(Qt::Unchecked);
    addItem(item);
    return count() - 1;
}

void TCheckListBox::BeginUpdate()
{
    if (m_updateCount++ == 0)
        setUpdatesEnabled(false);
}

void TCheckListBox::EndUpdate()
{
    if (--m_updateCount == 0)
        setUpdatesEnabled(true);
}

bool TCheckListBox::Checked(int index) const
{
    return State(index) == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked)
{
    item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

Qt::CheckState TCheckListBox::State(int index) const
{
    return item(index)->checkState();
}

void *TCheckListBox::Objects(int index) const
{
    return reinterpret_cast<void *>(item(index)->data(Qt::UserRole).value<quintptr>());
}

void TCheckListBox::SetObjects(int index, void *object)
{
    item(index)->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
}
