#pragma once

#include <QHeaderView>

#include <functional>

// The grid's indicator column: an arrow at the current row, an edit mark while that row
// is being edited, a star on a row being inserted.
class TGridIndicator : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridIndicator)

public:
    enum class TMark { None, Current, Editing, Inserting };

    explicit TGridIndicator(QWidget *parent = nullptr);

    // Tells the mark of a row; set by the grid.
    std::function<TMark(int row)> MarkOf;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
