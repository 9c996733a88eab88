#include "grid/CellTextDelegate.h"

#include "base/ShownText.h"

QString TCellTextDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    // Cut before the base turns line breaks into line separators, which copies the whole text.
    if (value.typeId() == QMetaType::QString)
        return QStyledItemDelegate::displayText(ShownText(value.toString()), locale);
    return QStyledItemDelegate::displayText(value, locale);
}
