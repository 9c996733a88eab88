#pragma once

#include <QHeaderView>

class TClientDataSetGrid;

// The grid's indicator column: an arrow at the current row, an edit mark while that row
// is being edited, a star on a row being inserted.
class TGridIndicator : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridIndicator)

public:
    enum class TMark { None, Current, Editing, Inserting };

    // The grid tells the mark of each row.
    TGridIndicator(const TClientDataSetGrid *grid, QWidget *parent);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    const TClientDataSetGrid *m_grid;
};
