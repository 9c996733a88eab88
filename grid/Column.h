#pragma once

#include <QString>

class TClientDataSetGrid;
class TField;

// One column of the grid: the field it shows (by name) and its width.
class TColumn
{
public:
    TColumn(TClientDataSetGrid *grid, const QString &fieldName) : m_grid(grid), m_fieldName(fieldName) {}

    TClientDataSetGrid *Grid() const { return m_grid; }
    const QString &FieldName() const { return m_fieldName; }
    // The field of that name in the grid's open data set; null when there is none.
    TField *Field() const;
    int Width() const { return m_width; }
    void SetWidth(int width) { m_width = width; }

private:
    TClientDataSetGrid *m_grid;
    QString m_fieldName;
    int m_width = 64;
};
