#pragma once

#include <QString>

// The two-letter code a state is named by as people type it: a full name ("Massachusetts",
// "new york", "District of Columbia") in any letter case and with any blanks between its
// words, for the states, the District of Columbia, the territories and the armed forces'
// postal areas. Any other text is given back as it is (a code, or a name the list does not
// hold), trimmed of blanks and control characters.
QString StateCodeOf(const QString &text);
