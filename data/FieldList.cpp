#include "data/FieldList.h"

#include "base/TextTrim.h"

QStringList SplitFieldList(const QString &fields)
{
    QStringList names;
    qsizetype start = 0;
    while (start < fields.size()) {
        qsizetype end = fields.indexOf(QLatin1Char(';'), start);
        if (end < 0)
            end = fields.size();
        names << TrimControls(fields.mid(start, end - start));
        start = end + 1;
    }
    return names;
}

QString JoinFieldList(const QStringList &names)
{
    return names.join(QLatin1Char(';'));
}

bool SameFieldName(const QString &a, const QString &b)
{
    // Qt folds case one character to one, so texts of other lengths differ; names usually
    // come as they are spelt. Both spare the folding.
    return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
}

int IndexOfFieldName(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i) {
        if (SameFieldName(names.at(i), name))
            return i;
    }
    return -1;
}
