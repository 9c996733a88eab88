#include "grid/columns/SortToggle.h"

#include "data/FieldList.h"

TSortFields ToggleSortLists(const QStringList &clicked, TSortFields current, bool multi)
{
    QStringList &sort = current.fields;
    QStringList &desc = current.descFields;
    if (!multi) {
        const auto notClicked = [&](const QString &name) { return IndexOfFieldName(clicked, name) < 0; };
        sort.removeIf(notClicked);
        desc.removeIf(notClicked);
    }
    for (auto it = clicked.crbegin(); it != clicked.crend(); ++it) {
        const int inSort = IndexOfFieldName(sort, *it);
        const int inDesc = IndexOfFieldName(desc, *it);
        if (inSort < 0) {
            sort << *it;
        } else if (inDesc < 0) {
            desc << *it;
        } else {
            desc.removeAt(inDesc);
            if (multi)
                sort.removeAt(inSort);
        }
    }
    return current;
}
