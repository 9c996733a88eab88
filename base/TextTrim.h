#pragma once

#include <QString>

// Removes the characters with codes 0 to 32 (blanks and control characters) at both ends.
// QString::trimmed() strips a different set (Unicode white space, but not most controls).
QString TrimControls(const QString &text);
