#pragma once

#include <QString>

// The form in which a city or state name is matched: composed (Unicode NFC) and folded to one
// letter case by Unicode's simple case folding, QString::toCaseFolded's. So "CAÑON CITY",
// "Cañon City" and a ñ typed as n and a combining tilde have one key, while accents still count
// ("Canon City" has its own). Simple folding maps one letter to one letter: ẞ folds to ß, but ß
// never to "ss", and the Turkish İ and ı stay letters of their own. City databases store the
// keys, so a change of this form needs their rebuilding.
QString NameKey(const QString &name);
