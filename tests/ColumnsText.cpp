/*
 * Renders grid columns as short text that tests compare against expected strings. ColumnText
 * starts from the field name. It then appends one space-separated token for each setting that is
 * assigned, stored or off its usual value, in a fixed order that ends with the title's settings.
 * ColumnsText joins the texts of all columns in index order.
 */
#include "ColumnsText.h"

#include "grid/columns/DBGridColumns.h"

#include <QStringList>

namespace {

QString FontText(const TColumnFont &font)
{
    // Joins name, height, colour and style with slashes; the style is printed as its integer
    // value.
    return QStringLiteral("%1/%2/%3/%4").arg(font.Name).arg(font.Height).arg(font.Color).arg(int(font.Style));
}

QString AlignmentText(TAlignment alignment)
{
    // Left-justified, and any value other than the two listed cases, falls through to "left".
    switch (alignment) {
    case TAlignment::taRightJustify:
        return QStringLiteral("right");
    case TAlignment::taCenter:
        return QStringLiteral("centre");
    case TAlignment::taLeftJustify:
        break;
    }
    return QStringLiteral("left");
}

} // namespace

QString ColumnText(const TColumn &column)
{
    // The first token has no key: a hidden column on field CITY gives "-CITY", and an empty field
    // name shows as "(none)".
    QStringList parts{(column.Visible() ? QString() : QStringLiteral("-")) +
                      (column.FieldName().isEmpty() ? QStringLiteral("(none)") : column.FieldName())};
    if (column.IsWidthAssigned())
        parts << QStringLiteral("w=%1%2").arg(column.Width()).arg(column.IsWidthStored() ? "" : "=");
    if (column.IsColorAssigned())
        parts << QStringLiteral("colour=%1").arg(column.Color());
    if (column.IsAlignmentStored())
        parts << QStringLiteral("align=%1").arg(AlignmentText(column.Alignment()));
    if (column.IsReadOnlyStored())
        parts << QStringLiteral("read-only");
    if (column.IsFontAssigned())
        parts << QStringLiteral("font=%1").arg(FontText(column.Font()));
    if (!column.PickList().isEmpty())
        parts << QStringLiteral("pick=%1").arg(column.PickList().join(QLatin1Char('|')));
    // Drop-down rows appear only when they are not 7, e.g. "rows=10".
    if (column.DropDownRows() != 7)
        parts << QStringLiteral("rows=%1").arg(column.DropDownRows());
    if (column.ButtonStyle() == TColumnButtonStyle::cbsEllipsis)
        parts << QStringLiteral("ellipsis");
    if (column.ButtonStyle() == TColumnButtonStyle::cbsNone)
        parts << QStringLiteral("no button");
    if (!column.Expanded())
        parts << QStringLiteral("collapsed");
    // Title() is dereferenced without a check, so each column passed in needs a title object.
    const TColumnTitle &title = *column.Title();
    if (title.IsCaptionStored())
        parts << QStringLiteral("title=%1").arg(title.Caption());
    if (title.IsAlignmentStored())
        parts << QStringLiteral("title align=%1").arg(AlignmentText(title.Alignment()));
    if (title.IsColorAssigned())
        parts << QStringLiteral("title colour=%1").arg(title.Color());
    if (title.IsFontAssigned())
        parts << QStringLiteral("title font=%1").arg(FontText(title.Font()));
    return parts.join(QLatin1Char(' '));
}

QString ColumnsText(const TDBGridColumns &columns)
{
    QStringList texts;
    for (int i = 0; i < columns.Count(); ++i)
        texts << ColumnText(*columns.Items(i));
    return texts.join(QStringLiteral("; "));
}
