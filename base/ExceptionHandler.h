#pragma once

#include <exception>
#include <functional>
#include <utility>

// The program's one place that reports an error which left an event handler. Components
// below the window layer catch at their event boundary and hand the error here; the
// application installs the handler that shows it.
using TExceptionHandler = std::function<void(std::exception_ptr)>;

// Installs a handler and gives back the one it replaces.
TExceptionHandler SetExceptionHandler(TExceptionHandler handler);
void HandleException(std::exception_ptr error) noexcept;

// Runs the body of an event handler, a slot or an event override: an exception leaving it
// stops here and goes to HandleException. Qt Widgets is built without exceptions, so none
// may unwind through its frames. Gives false when the body raised.
template <typename Handler>
bool RunHandler(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}
