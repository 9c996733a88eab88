#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
class QRect;

// A title as it was drawn: its font, text and background colours, and its caption.
struct TTitleLook
{
    QFont font;
    QColor text;
    QColor back;
    QString caption;
};

// The sort marker drawn over a title cell that has had its usual look: the column's position
// in the sort on a box of the title's background, under a triangle pointing up for an
// ascending and down for a descending field, at the right end of the cell.
class TSortMarker
{
public:
    // The marker's places in a cell, in pixels from its right edge (Right, the first pixel
    // past the cell) and from its top and bottom: the triangle's left corner, which is also
    // the room the marker takes beside the caption; its tip; its right corner; the corners'
    // and the tip's distance from the top or bottom edge.
    static constexpr int kTriangleLeft = 16;
    static constexpr int kTriangleTip = 10;
    static constexpr int kTriangleRight = 4;
    static constexpr int kTriangleInset = 4;
    // The number's box: its left edge from Right, and its top below the cell's top, under an
    // ascending triangle and under a descending one.
    static constexpr int kNumberLeft = 12;
    static constexpr int kNumberTopAscending = 6;
    static constexpr int kNumberTopDescending = 4;

    // The face of the sort position in a title drawn with titleFont.
    static QFont NumberFont(const QFont &titleFont);
    // The width a title cell needs for its caption beside the marker.
    static int NeededWidth(const TTitleLook &title);
    // mark: k for the k-th sort field ascending, -k descending (not 0). The painter's pen is
    // the caller's again afterwards.
    static void Paint(QPainter *canvas, const QRect &cell, int mark, const TTitleLook &title, const QColor &shade,
                      const QColor &highlight);
};
