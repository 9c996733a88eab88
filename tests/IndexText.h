#pragma once

#include "data/IndexDefs.h"

#include <QString>

// The descending and case-insensitive options of an index as "desc,ci", for comparing.
QString IndexOptionsText(TIndexOptions options);
