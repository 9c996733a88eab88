/*
 * Keeps a column's settings, each either set or left empty so that the getters fall back to
 * defaults from the field and from the owning collection. Every setter reports to the collection
 * through Changed, while RestoreDefaults and Assign do not call it.
 */
#include "grid/columns/Column.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "grid/columns/ColumnDefaults.h"

namespace {

// The width of a column with neither defaults nor setting.
constexpr int kDefaultColumnWidth = 64;

} // namespace

TColumn::TColumn(TOwner *collection) : m_collection(collection)
{
}

int TColumn::Index() const
{
    return m_collection->IndexOf(this);
}

void TColumn::SetFieldName(const QString &fieldName)
{
    m_fieldName = fieldName;
    Changed();
}

TField *TColumn::Field() const
{
    const TDataSet *set = m_collection->ColumnDataSet();
    // A closed data set or an empty name gives no field, and with it the defaults that depend on
    // the field.
    return set && set->Active() && !m_fieldName.isEmpty() ? set->FindFieldByFullName(m_fieldName) : nullptr;
}

void TColumn::SetField(const TField *field)
{
    SetFieldName(field ? field->FullName() : QString());
}

void TColumn::SetVisible(bool visible)
{
    m_visible = visible;
    Changed();
}

void TColumn::SetExpanded(bool expanded)
{
    m_expanded = expanded;
    Changed();
}

void TColumn::SetDropDownRows(int rows)
{
    // Kept within 0 to kMaxDropDownRows: -3 is stored as 0 and 70000 as 65535.
    m_dropDownRows = qBound(0, rows, kMaxDropDownRows);
    Changed();
}

void TColumn::SetButtonStyle(TColumnButtonStyle style)
{
    m_buttonStyle = style;
    Changed();
}

void TColumn::SetWidth(int width)
{
    // Kept within 0 to kMaxColumnWidth in the same way, so a negative width is stored as 0.
    m_width = qBound(0, width, kMaxColumnWidth);
    Changed();
}

int TColumn::DefaultWidth() const
{
    const TColumnDefaults *defaults = m_collection->Defaults();
    // Without defaults, the width is 64.
    return defaults ? defaults->DefaultColumnWidth() : kDefaultColumnWidth;
}

void TColumn::SetColor(TColor color)
{
    m_color = color;
    Changed();
}

void TColumn::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    Changed();
}

TAlignment TColumn::DefaultAlignment() const
{
    const TField *field = Field();
    // Without a field, the text is left-justified.
    return field && field->IsNumeric() ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
}

void TColumn::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    Changed();
}

TColumnFont TColumn::Font() const
{
    if (m_font)
        return *m_font;
    const TColumnDefaults *defaults = m_collection->Defaults();
    // A font taken from the defaults gets clWindowText as its colour; without defaults, a
    // default-constructed TColumnFont is used.
    return defaults ? TColumnFont::FromQFont(defaults->DefaultColumnFont(), clWindowText) : TColumnFont();
}

void TColumn::SetFont(const TColumnFont &font)
{
    m_font = font.Bounded();
    Changed();
}

void TColumn::SetPickList(const QStringList &pickList)
{
    m_pickList = pickList;
    Changed();
}

void TColumn::RestoreDefaults()
{
    m_width.reset();
    m_color.reset();
    m_alignment.reset();
    m_readOnly.reset();
    m_font.reset();
    m_pickList.clear();
    // The button style is no optional value, so it is put back to cbsAuto by hand.
    m_buttonStyle = TColumnButtonStyle::cbsAuto;
    m_title.RestoreDefaults();
}

void TColumn::Assign(const TColumn &source)
{
    m_fieldName = source.m_fieldName;
    m_visible = source.m_visible;
    m_expanded = source.m_expanded;
    m_dropDownRows = source.m_dropDownRows;
    m_buttonStyle = source.m_buttonStyle;
    m_width = source.m_width;
    m_color = source.m_color;
    m_alignment = source.m_alignment;
    m_readOnly = source.m_readOnly;
    m_font = source.m_font;
    m_pickList = source.m_pickList;
    // m_collection is not copied, so the column stays in the collection that holds it.
    m_title.Assign(source.m_title);
}

QString TColumn::DefaultTitleCaption() const
{
    const TField *field = Field();
    // Without a field, the stored field name is the caption.
    return field ? field->DisplayName() : m_fieldName;
}

TColumnFont TColumn::DefaultTitleFont() const
{
    const TColumnDefaults *defaults = m_collection->Defaults();
    return defaults ? TColumnFont::FromQFont(defaults->DefaultTitleFont(), clWindowText) : TColumnFont();
}

void TColumn::Changed()
{
    m_collection->ColumnChanged(this);
}
