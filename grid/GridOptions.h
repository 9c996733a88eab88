/*
 * Declares the data grid's option bits, one bit per option; TDBGridOptions combines them, and the
 * declared operators let them be or-ed and tested together.
 */
#pragma once

#include <QFlags>

// The options of the data grid (TClientDataSetGrid::Options).
enum TDBGridOption : unsigned {
    dgEditing = 0x001,
    dgTitles = 0x002,
    dgIndicator = 0x004,
    dgColumnResize = 0x008,
    dgColLines = 0x010,
    dgRowLines = 0x020,
    dgTabs = 0x040,
    dgRowSelect = 0x080,
    dgAlwaysShowSelection = 0x100,
    dgConfirmDelete = 0x200,
    dgCancelOnExit = 0x400,
    dgMultiSelect = 0x800,
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridOptions)
