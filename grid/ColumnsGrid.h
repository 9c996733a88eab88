#pragma once

class TDBGridColumns;

// A grid as the units that choose its columns see it (the visible-columns dialog): by its
// column collection, which knows the data set's fields.
class TColumnsGrid
{
public:
    virtual TDBGridColumns &Columns() const = 0;

protected:
    ~TColumnsGrid() = default;
};
