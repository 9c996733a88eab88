#include "grid/GridSections.h"

#include "data/Field.h"
#include "grid/columns/DBGridColumns.h"
#include "grid/GridColumnsModel.h"
#include "grid/PickListDelegate.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QScopedValueRollback>

TGridSections::TGridSections(TDBGridColumns &columns, TGridColumnsModel *model, QAbstractItemView *view,
                             QHeaderView *header)
    : QObject(view), m_columns(columns), m_model(model), m_view(view), m_header(header),
      m_pickListDelegate(new TPickListDelegate(model, this))
{
    connect(&m_columns, &TDBGridColumns::UpdateBegun, m_model, &TGridColumnsModel::BeginChange);
    connect(&m_columns, &TDBGridColumns::UpdateEnded, m_model, &TGridColumnsModel::EndChange);
    connect(&m_columns, &TDBGridColumns::ItemChanged, this, [this](TColumn *column) {
        m_model->ColumnChanged(column);
        ShowColumnSettings();
    });
    connect(&m_columns, &TDBGridColumns::ItemMoved, this, &TGridSections::OnColumnMoved);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        ShowColumnOrder();
        ShowColumnSettings();
    });
    connect(m_header, &QHeaderView::sectionMoved, this, &TGridSections::OnSectionMoved);
    connect(m_header, &QHeaderView::sectionResized, this, &TGridSections::OnSectionResized);
}

int TGridSections::SectionOfColumn(int index) const
{
    return m_model->SectionOf(m_columns.Items(index));
}

bool TGridSections::IsColumnShown(const TColumn *column) const
{
    if (!column->Visible())
        return false;
    // The column of a sub-field shows while the column of its object field is expanded.
    const TField *field = column->Field();
    for (const TField *parent = field ? field->ParentField() : nullptr; parent; parent = parent->ParentField()) {
        const int index = m_columns.IndexOfField(parent);
        if (index >= 0 && !m_columns.Items(index)->Expanded())
            return false;
    }
    return true;
}

void TGridSections::ShowColumnOrder()
{
    // The model's sections are in the columns' order again, but the header keeps the places it
    // showed them in as long as their number stays: a column dragged before would move twice.
    for (int visual = 0; visual < m_header->count(); ++visual) {
        if (m_header->logicalIndex(visual) != visual)
            m_header->moveSection(m_header->visualIndex(visual), visual);
    }
}

void TGridSections::ShowColumnSettings()
{
    const QScopedValueRollback showing(m_showingColumnSettings, true);
    for (int section = 0; section < m_model->columnCount(); ++section) {
        const TColumn *column = m_model->ColumnAt(section);
        m_header->resizeSection(section, column->Width());
        m_header->setSectionHidden(section, !IsColumnShown(column));
        const bool pickList = !column->PickList().isEmpty() && column->ButtonStyle() == TColumnButtonStyle::cbsAuto;
        // Setting a delegate lays the whole view out anew, even the same one: only a change is set.
        QAbstractItemDelegate *delegate = pickList ? m_pickListDelegate : nullptr;
        if (m_view->itemDelegateForColumn(section) != delegate)
            m_view->setItemDelegateForColumn(section, delegate);
    }
}

void TGridSections::OnSectionMoved(int logical, int oldVisual, int newVisual)
{
    // The columns keep the order the header shows their sections in: every column has a section.
    // When the columns were moved by code, the header follows them and they are already there.
    if (m_columns.IndexOf(m_model->ColumnAt(logical)) != newVisual) {
        m_columns.Move(oldVisual, newVisual);
        emit ColumnChangedByUser();
    }
}

void TGridSections::OnSectionResized(int logical, int, int size)
{
    // The user's resizing sets the width; putting the columns' widths on the view does not.
    TColumn *column = m_model->ColumnAt(logical);
    if (column && !m_showingColumnSettings && column->Width() != size) {
        column->SetWidth(size);
        emit ColumnChangedByUser();
    }
}

void TGridSections::OnColumnMoved(int, int to)
{
    // A move made by code: the title row follows it. Within a change of the columns as a whole
    // the column has no section yet; the view is laid out anew at the end of the change.
    const int section = m_model->SectionOf(m_columns.Items(to));
    if (section >= 0 && m_header->visualIndex(section) != to)
        m_header->moveSection(m_header->visualIndex(section), to);
}
