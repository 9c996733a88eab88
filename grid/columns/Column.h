#pragma once

#include "grid/columns/Alignment.h"
#include "grid/columns/ColumnFont.h"
#include "grid/columns/ColumnTitle.h"

#include <QString>
#include <QStringList>

#include <optional>

class TColumnDefaults;
class TDataSet;
class TField;

enum class TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

// Widths and drop-down rows are kept within these bounds, so that a layout file never holds
// what it could not read back.
constexpr int kMaxColumnWidth = 65535;
constexpr int kMaxDropDownRows = 65535;

// One column of the grid: the field it shows, by name, and how it shows it. Width, colour,
// alignment, read-only state and font are either set on the column or, until then and after
// RestoreDefaults, the defaults the column takes from its field and from its collection.
class TColumn : private TColumnTitle::TOwner
{
public:
    // What a column asks of the collection that holds it: the data set its field is looked up
    // in, the defaults of the grid that shows it, its place, and where a change of it is told.
    class TOwner
    {
    public:
        // The data set whose fields the columns show; null when there is none.
        virtual const TDataSet *ColumnDataSet() const = 0;
        // Null for columns held apart from any grid.
        virtual const TColumnDefaults *Defaults() const = 0;
        virtual int IndexOf(const TColumn *column) const = 0;
        virtual void ColumnChanged(TColumn *column) = 0;

    protected:
        ~TOwner() = default;
    };

    explicit TColumn(TOwner *collection);
    TColumn(const TColumn &) = delete;
    TColumn &operator=(const TColumn &) = delete;

    int Index() const;

    const QString &FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &fieldName);
    // The field of that name (a sub-field by its full name) in the collection's open data set;
    // null when there is none.
    TField *Field() const;
    void SetField(const TField *field);

    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    // Whether the columns of an object field's sub-fields are shown beside it.
    bool Expanded() const { return m_expanded; }
    void SetExpanded(bool expanded);
    // The rows the pick list's drop-down shows at once (0 to kMaxDropDownRows).
    int DropDownRows() const { return m_dropDownRows; }
    void SetDropDownRows(int rows);
    TColumnButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(TColumnButtonStyle style);

    int Width() const { return m_width.value_or(DefaultWidth()); }
    // 0 to kMaxColumnWidth.
    void SetWidth(int width);
    int DefaultWidth() const;
    bool IsWidthAssigned() const { return m_width.has_value(); }
    bool IsWidthStored() const { return m_width && *m_width != DefaultWidth(); }

    TColor Color() const { return m_color.value_or(clWindow); }
    void SetColor(TColor color);
    bool IsColorAssigned() const { return m_color.has_value(); }
    bool IsColorStored() const { return m_color && *m_color != clWindow; }

    TAlignment Alignment() const { return m_alignment.value_or(DefaultAlignment()); }
    void SetAlignment(TAlignment alignment);
    // Numbers to the right, everything else to the left.
    TAlignment DefaultAlignment() const;
    bool IsAlignmentStored() const { return m_alignment && *m_alignment != DefaultAlignment(); }

    bool ReadOnly() const { return m_readOnly.value_or(false); }
    void SetReadOnly(bool readOnly);
    bool IsReadOnlyStored() const { return m_readOnly && *m_readOnly; }

    // The grid's font until one is set.
    TColumnFont Font() const;
    void SetFont(const TColumnFont &font);
    bool IsFontAssigned() const { return m_font.has_value(); }

    // Values offered by the cell editor's drop-down list.
    const QStringList &PickList() const { return m_pickList; }
    void SetPickList(const QStringList &pickList);

    TColumnTitle *Title() { return &m_title; }
    const TColumnTitle *Title() const { return &m_title; }

    // Drops what was set on the column and its title, its pick list and button style; the
    // field, visibility, expanded state and drop-down rows stay.
    void RestoreDefaults();
    // Takes every setting of another column, set or not.
    void Assign(const TColumn &source);

    // Tells the collection that the column's look changed.
    void Changed();

private:
    // The title's defaults: the field's display name (the field name while there is no field)
    // and the grid's title font.
    QString DefaultTitleCaption() const override;
    TColumnFont DefaultTitleFont() const override;
    void TitleChanged() override { Changed(); }

    TOwner *m_collection;
    QString m_fieldName;
    bool m_visible = true;
    bool m_expanded = true;
    int m_dropDownRows = 7;
    TColumnButtonStyle m_buttonStyle = TColumnButtonStyle::cbsAuto;
    std::optional<int> m_width;
    std::optional<TColor> m_color;
    std::optional<TAlignment> m_alignment;
    std::optional<bool> m_readOnly;
    std::optional<TColumnFont> m_font;
    QStringList m_pickList;
    TColumnTitle m_title{this};
};
