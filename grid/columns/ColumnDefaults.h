#pragma once

#include <QFont>

// What a column and its title take from the grid that shows them while nothing is set on
// them: the width, the font of the cells and the font of the title row. The grid answers when
// asked, so a font or style given to it later shows in every column without one of its own.
class TColumnDefaults
{
public:
    virtual int DefaultColumnWidth() const = 0;
    virtual QFont DefaultColumnFont() const = 0;
    virtual QFont DefaultTitleFont() const = 0;

protected:
    ~TColumnDefaults() = default;
};
