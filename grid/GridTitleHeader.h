#pragma once

#include "grid/ShiftState.h"

#include <QHeaderView>

// The grid's title row. It reports every press and every click on a title; what a click
// does is up to the grid. The second press of a quick pair arrives as a double click and
// counts as a press like any other. Each title is drawn the usual way and then handed to
// the grid's DrawCell.
class TGridTitleHeader : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridTitleHeader)

public:
    explicit TGridTitleHeader(QWidget *parent = nullptr);

signals:
    // Any mouse button pressed on the title row, at a position in the header.
    void TitlePressed(Qt::MouseButton button, TShiftState shift, QPoint position);
    // A left-button click on the title of a section: the press did not grab a column border
    // to resize, and the release fell on that title (after a drag, the one now there).
    void TitleClicked(int section);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    bool IsOnSectionBorder(int x) const;
    void Pressed(QMouseEvent *event);

    bool m_clickPending = false;
};
