#include "grid/ColumnTitle.h"

#include "data/Field.h"
#include "grid/CDSGrid.h"
#include "grid/Column.h"

#include <QHeaderView>

void TColumnTitle::SetCaption(const QString &caption)
{
    m_caption = caption;
    m_column->Changed();
}

QString TColumnTitle::DefaultCaption() const
{
    const TField *field = m_column->Field();
    return field ? field->DisplayName() : m_column->FieldName();
}

void TColumnTitle::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    m_column->Changed();
}

void TColumnTitle::SetColor(TColor color)
{
    m_color = color;
    m_column->Changed();
}

TColumnFont TColumnTitle::Font() const
{
    if (m_font)
        return *m_font;
    const TClientDataSetGrid *grid = m_column->Grid();
    return grid ? TColumnFont::FromQFont(grid->horizontalHeader()->font(), clWindowText) : TColumnFont();
}

void TColumnTitle::SetFont(const TColumnFont &font)
{
    m_font = font.Bounded();
    m_column->Changed();
}

void TColumnTitle::RestoreDefaults()
{
    m_caption.reset();
    m_alignment.reset();
    m_color.reset();
    m_font.reset();
    m_column->Changed();
}

void TColumnTitle::Assign(const TColumnTitle &source)
{
    m_caption = source.m_caption;
    m_alignment = source.m_alignment;
    m_color = source.m_color;
    m_font = source.m_font;
    m_column->Changed();
}
