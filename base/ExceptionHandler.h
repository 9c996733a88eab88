#pragma once

#include <exception>
#include <functional>

// The program's one place that reports an error which left an event handler. Components
// below the window layer catch at their event boundary and hand the error here; the
// application installs the handler that shows it.
using TExceptionHandler = std::function<void(std::exception_ptr)>;

// Installs a handler and gives back the one it replaces.
TExceptionHandler SetExceptionHandler(TExceptionHandler handler);
void HandleException(std::exception_ptr error) noexcept;
