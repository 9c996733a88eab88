#pragma once

#include <QtGlobal>

#include <functional>

// How far an import has come: done of total (rows, or bytes of the source); total is 0 when
// the source's size is not known beforehand, as for a pipe.
using TImportProgress = std::function<void(qint64 done, qint64 total)>;
