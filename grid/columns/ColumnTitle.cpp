/*
 * Each setter stores a value on the title and tells the owning column through TitleChanged.
 * Reading the font with none set falls back to the column's default title font. RestoreDefaults
 * and Assign reset or copy all four optional settings, unset ones included, then notify once.
 */
#include "grid/columns/ColumnTitle.h"

void TColumnTitle::SetCaption(const QString &caption)
{
    m_caption = caption;
    m_column->TitleChanged();
}

QString TColumnTitle::DefaultCaption() const
{
    return m_column->DefaultTitleCaption();
}

void TColumnTitle::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    m_column->TitleChanged();
}

void TColumnTitle::SetColor(TColor color)
{
    m_color = color;
    m_column->TitleChanged();
}

TColumnFont TColumnTitle::Font() const
{
    return m_font ? *m_font : m_column->DefaultTitleFont();
}

void TColumnTitle::SetFont(const TColumnFont &font)
{
    // Stored clamped, so Font never returns a height outside 1 to 1000.
    m_font = font.Bounded();
    m_column->TitleChanged();
}

void TColumnTitle::RestoreDefaults()
{
    m_caption.reset();
    m_alignment.reset();
    m_color.reset();
    m_font.reset();
    m_column->TitleChanged();
}

void TColumnTitle::Assign(const TColumnTitle &source)
{
    m_caption = source.m_caption;
    m_alignment = source.m_alignment;
    m_color = source.m_color;
    m_font = source.m_font;
    m_column->TitleChanged();
}
