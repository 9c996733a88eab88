#pragma once

#include "grid/GridDrawState.h"
#include "grid/ShiftState.h"
#include "grid/SortMarker.h"

#include <QHeaderView>

// The grid's title row. It reports every click on a title, with the keys held at its press;
// what a click does is up to the grid. The second press of a quick pair arrives as a double click and
// counts as a press like any other. Each title is drawn the usual way and then handed to
// the grid's DrawCell.
class TGridTitleHeader : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridTitleHeader)

public:
    // What the title row asks of its grid when it paints a title: the grid column shown in a
    // section (-1 for none), and the drawing over the title's usual look.
    class TTitleCells
    {
    public:
        virtual int GridColumnOfSection(int section) const = 0;
        virtual void DrawCell(QPainter *canvas, int ACol, int ARow, const QRect &ARect, TGridDrawState AState) = 0;

    protected:
        ~TTitleCells() = default;
    };

    // cells: the grid (not owned; it must outlive the header).
    TGridTitleHeader(TTitleCells *cells, QWidget *parent);

    // The title of a section as this row draws it: the font, colours and caption of its
    // column's title where it has them, the row's own otherwise (for -1, no caption); the
    // caption as far as it is laid out (ShownText).
    TTitleLook TitleLook(int section) const;

signals:
    // A left-button click on the title of a section: the press did not grab a column border
    // to resize, and the release fell on that title (after a drag, the one now there). shift:
    // the keys and buttons held at the press, which is what decides a click.
    void TitleClicked(int section, TShiftState shift);
    // The row's font changed, and with it the width its titles need.
    void FontChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    // A title lays out only the part of its caption that a title can show (ShownText), when it
    // is painted and when it is measured.
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    bool IsOnSectionBorder(int x) const;
    void Pressed(QMouseEvent *event);

    TTitleCells *m_cells;
    bool m_clickPending = false;
    TShiftState m_pressShift;
};
