#pragma once

#include "grid/columns/Color.h"

#include <QFlags>
#include <QString>

class QFont;

enum TFontStyle : unsigned { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

constexpr int kMinFontHeight = 1;
constexpr int kMaxFontHeight = 1000;

// A font as a column or its title keeps it and the layout file carries it: face, character
// height in pixels, colour and style.
struct TColumnFont
{
    QString Name;
    int Height = 11;
    TColor Color = clWindowText;
    TFontStyles Style;

    bool operator==(const TColumnFont &other) const = default;

    // The same font with its height within kMinFontHeight to kMaxFontHeight.
    TColumnFont Bounded() const;
    QFont ToQFont() const;
    // A widget's font as such a font, in the colour given.
    static TColumnFont FromQFont(const QFont &font, TColor color);
};
