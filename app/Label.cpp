#include "app/Label.h"

void TLabel::SetCaption(const QString &caption)
{
    setText(caption);
    if (!wordWrap())
        resize(fontMetrics().horizontalAdvance(caption), height());
}
