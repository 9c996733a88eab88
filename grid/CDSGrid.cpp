#include "grid/CDSGrid.h"

#include "data/DataSource.h"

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
}

void TClientDataSetGrid::SetDataSource(TDataSource *dataSource)
{
    m_dataSource = dataSource;
    setModel(dataSource);
}
