#pragma once

#include <exception>
#include <utility>

// Shows an error that left an event handler in the error box. The window stays usable.
void ShowHandlerException(std::exception_ptr error) noexcept;

// Runs the body of an event handler. An exception leaving it stops here, at the handler's
// boundary: Qt Widgets is built without exceptions and must never be unwound through.
template <typename Handler>
void RunHandler(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ShowHandlerException(std::current_exception());
    }
}
