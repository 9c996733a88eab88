#pragma once

#include <QHeaderView>

// The grid's title row. It reports presses (and whether one grabbed a column border to
// resize) and releases; what a click means is up to the grid. The second press of a quick
// pair arrives as a double click and is reported as a press like any other. Each title is
// drawn the usual way and then handed to the grid's DrawCell.
class TGridTitleHeader : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridTitleHeader)

public:
    explicit TGridTitleHeader(QWidget *parent = nullptr);

signals:
    void TitlePressed(QMouseEvent *event, bool startsResize);
    void TitleReleased(QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    bool IsOnSectionBorder(int x) const;
};
