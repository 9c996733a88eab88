#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;

// Edits the grid's cells. A text the data set refuses is reported, and its editor is left
// open for the grid to keep. The focus leaving the editor for its own grid, or the window
// losing the focus, commits nothing: the grid posts the text before it moves or sorts.
class TGridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridCellDelegate)

public:
    explicit TGridCellDelegate(QAbstractItemView *view);

    std::function<void(QWidget *editor, const QModelIndex &index, const QString &text)> OnRefused;

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QAbstractItemView *m_view;
};
