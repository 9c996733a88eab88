#pragma once

#include <QString>
#include <QStringList>

// Several field names in one text, separated by ";".

// Each name runs to the next ";" or the end and is trimmed of codes 0 to 32; "A;;B" gives
// A, an empty name and B; an empty text gives no names and a final ";" adds none.
QStringList SplitFieldList(const QString &fields);
QString JoinFieldList(const QStringList &names);
// Field names compare without regard to case.
bool SameFieldName(const QString &a, const QString &b);
int IndexOfFieldName(const QStringList &names, const QString &name);
