#include "base/ShownText.h"

QString ShownText(const QString &text)
{
    if (text.size() <= kMaxShownLength)
        return text;
    qsizetype length = kMaxShownLength - 1;
    // A character outside the Basic Multilingual Plane takes two code units: keep both or neither.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length) + QChar(0x2026);
}
