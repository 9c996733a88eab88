#pragma once

#include <QHeaderView>

// The grid's indicator column: an arrow at the current row, an edit mark while that row
// is being edited, a star on a row being inserted.
class TGridIndicator : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridIndicator)

public:
    enum class TMark { None, Current, Editing, Inserting };

    // What the indicator asks of its grid: the mark of each row.
    class TRowMarks
    {
    public:
        virtual TMark IndicatorMark(int row) const = 0;

    protected:
        ~TRowMarks() = default;
    };

    // marks: the grid (not owned; it must outlive the indicator).
    TGridIndicator(const TRowMarks *marks, QWidget *parent);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    const TRowMarks *m_marks;
};
