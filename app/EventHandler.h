#pragma once

#include <exception>

// Shows an error that left an event handler in the error box. The window stays usable. The
// application installs it as the exception handler, so every RunHandler reports through it.
void ShowHandlerException(std::exception_ptr error) noexcept;
