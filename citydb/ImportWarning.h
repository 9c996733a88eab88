#pragma once

#include <QString>

#include <functional>

// Something about the source that did not stop the import but that its user should know,
// naming the source ("FILE: ..."); said once the database is written.
using TImportWarning = std::function<void(const QString &message)>;
