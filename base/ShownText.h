#pragma once

#include <QString>

// The most characters of a text that a cell, a label or a title lays out. Laying a text out
// takes time in step with its whole length, the part an ellipsis hides included: a value of
// a megabyte took seconds at every repaint. A letter of the window's fonts is two pixels wide
// at the least, so this many fill more than the 7680 pixels of an 8K screen.
constexpr qsizetype kMaxShownLength = 4096;

// A text as a cell, a label or a title shows it: whole up to kMaxShownLength characters,
// else its beginning (no character split in two) and an ellipsis, so that where there is
// room for all of it, it still shows that more follows. Only what is laid out is cut: the
// value itself, its copy and its export stay whole.
QString ShownText(const QString &text);
