#pragma once

#include "grid/columns/Alignment.h"
#include "grid/columns/ColumnFont.h"

#include <QString>

#include <optional>

// The title of a grid column. Each setting is either set on the title or, until then and
// after RestoreDefaults, the default that the title takes from its column's field and from
// the defaults of its column's collection.
class TColumnTitle
{
public:
    // What the title asks of its column: the defaults of what is not set on it, and where a
    // change of it is told.
    class TOwner
    {
    public:
        virtual QString DefaultTitleCaption() const = 0;
        virtual TColumnFont DefaultTitleFont() const = 0;
        virtual void TitleChanged() = 0;

    protected:
        ~TOwner() = default;
    };

    explicit TColumnTitle(TOwner *column) : m_column(column) {}

    QString Caption() const { return m_caption.value_or(DefaultCaption()); }
    void SetCaption(const QString &caption);
    // The field's display name; the column's field name while it has no field.
    QString DefaultCaption() const;
    bool IsCaptionStored() const { return m_caption && *m_caption != DefaultCaption(); }

    TAlignment Alignment() const { return m_alignment.value_or(TAlignment::taLeftJustify); }
    void SetAlignment(TAlignment alignment);
    bool IsAlignmentStored() const { return m_alignment && *m_alignment != TAlignment::taLeftJustify; }

    TColor Color() const { return m_color.value_or(clBtnFace); }
    void SetColor(TColor color);
    bool IsColorAssigned() const { return m_color.has_value(); }
    bool IsColorStored() const { return m_color && *m_color != clBtnFace; }

    // The grid's title font until one is set.
    TColumnFont Font() const;
    void SetFont(const TColumnFont &font);
    bool IsFontAssigned() const { return m_font.has_value(); }

    void RestoreDefaults();
    // Takes every setting of another title, set or not.
    void Assign(const TColumnTitle &source);

private:
    TOwner *m_column;
    std::optional<QString> m_caption;
    std::optional<TAlignment> m_alignment;
    std::optional<TColor> m_color;
    std::optional<TColumnFont> m_font;
};
