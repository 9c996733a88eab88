#pragma once

#include <QColor>
#include <QPalette>

// A colour as the layout and marker settings store it: 0x00BBGGRR, or 0xFF000000 plus a
// system colour number.
using TColor = qint32;
constexpr TColor clWindow = qint32(0xFF000005);
constexpr TColor clWindowText = qint32(0xFF000008);
constexpr TColor clBtnFace = qint32(0xFF00000F);
constexpr TColor clBtnShadow = qint32(0xFF000010);
constexpr TColor clWhite = 0x00FFFFFF;

// The colour to paint with: a fixed colour as stored, a system colour from the palette
// (black for a system colour the palette has no role for, which a layout file may still name).
QColor ColorToQColor(TColor color, const QPalette &palette);
