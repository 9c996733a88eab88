#include "grid/CDSGrid.h"

#include "data/DataSource.h"

#include <QEvent>
#include <QHeaderView>

TClientDataSetGrid::TClientDataSetGrid(QWidget *owner) : QTableView(owner)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The indicator column: a narrow, empty row header.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumWidth(11);
    verticalHeader()->setHighlightSections(false);
    FitRowHeight();
}

void TClientDataSetGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowHeight();
}

void TClientDataSetGrid::FitRowHeight()
{
    // A row is as high as its text, with room for the cell's margins and grid line.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void TClientDataSetGrid::SetDataSource(TDataSource *dataSource)
{
    m_dataSource = dataSource;
    setModel(dataSource);
}
