#pragma once

#include <QString>

// The two ways a text's control characters are written as backslash escapes: in a JSON
// string (\uHHHH, and \" for a double quote, which ends the string) and for a terminal
// (\xHH), which takes a control character for a command.
enum class TEscapeStyle { Json, Terminal };

// Appends the text with \\, \t, \n and \r for those characters and every other one of C0,
// DEL and C1 in the style's hexadecimal form, so that no control character is left.
void AppendEscaped(QString &out, const QString &text, TEscapeStyle style);
