#include "app/Label.h"

#include "base/ShownText.h"

void TLabel::SetCaption(const QString &caption)
{
    // A caption from the database can be a megabyte long: the label lays out what it can show.
    const QString shown = ShownText(caption);
    setText(shown);
    if (!wordWrap())
        resize(fontMetrics().horizontalAdvance(shown), height());
}
