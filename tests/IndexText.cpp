/*
 * Names the set flags of index options in the fixed order desc, ci, unique, joined by commas; with
 * no flags set the result is an empty string.
 */
#include "IndexText.h"

#include <QStringList>

QString IndexOptionsText(TIndexOptions options)
{
    QStringList names;
    if (options & ixDescending)
        names << QStringLiteral("desc");
    if (options & ixCaseInsensitive)
        names << QStringLiteral("ci");
    if (options & ixUnique)
        names << QStringLiteral("unique");
    return names.join(QLatin1Char(','));
}
