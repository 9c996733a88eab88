#pragma once

#include <QStyledItemDelegate>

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

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    // The data set did not take the text of an editor.
    void Refused(QWidget *editor, const QModelIndex &index, const QString &text) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QAbstractItemView *m_view;
};
