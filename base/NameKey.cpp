#include "base/NameKey.h"

QString NameKey(const QString &name)
{
    // Composed before folding: a combining mark may fold into a letter of its own (U+0345 into
    // ι), so the decomposed form would fold to another text than the composed one. Composed
    // again after it: a folded letter may compose with the mark after it where its capital has
    // no composed form (J and a caron, ſ and an acute).
    return name.normalized(QString::NormalizationForm_C).toCaseFolded().normalized(QString::NormalizationForm_C);
}
