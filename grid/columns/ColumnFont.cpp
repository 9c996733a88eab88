/*
 * Converts between the column font kept in layouts and Qt's QFont, and clamps a font's height to
 * the allowed range. ToQFont sets a pixel size and the four style flags; FromQFont reads them
 * back, taking the colour from the caller.
 */
#include "grid/columns/ColumnFont.h"

#include <QFont>
#include <QFontInfo>

TColumnFont TColumnFont::Bounded() const
{
    TColumnFont font(*this);
    // Out-of-range heights are clamped, not rejected: 0 becomes 1 and 5000 becomes 1000.
    font.Height = qBound(kMinFontHeight, Height, kMaxFontHeight);
    return font;
}

QFont TColumnFont::ToQFont() const
{
    QFont font(Name);
    font.setPixelSize(Height);
    font.setBold(Style.testFlag(fsBold));
    font.setItalic(Style.testFlag(fsItalic));
    font.setUnderline(Style.testFlag(fsUnderline));
    font.setStrikeOut(Style.testFlag(fsStrikeOut));
    return font;
}

TColumnFont TColumnFont::FromQFont(const QFont &font, TColor color)
{
    TColumnFont result;
    result.Name = font.family();
    // A font given in points has its pixel height only once it is matched to a face.
    result.Height = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    result.Color = color;
    if (font.bold())
        result.Style |= fsBold;
    if (font.italic())
        result.Style |= fsItalic;
    if (font.underline())
        result.Style |= fsUnderline;
    if (font.strikeOut())
        result.Style |= fsStrikeOut;
    return result;
}
