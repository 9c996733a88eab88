/*
 * Keeps one handler for the whole program, reporting through qWarning until another is set;
 * HandleException calls it, and SetExceptionHandler swaps it.
 */
#include "base/ExceptionHandler.h"

#include "base/Exception.h"

#include <QtGlobal>

namespace {

void Report(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    } catch (...) {
        qWarning("An unknown error occurred.");
    }
}

TExceptionHandler &Handler()
{
    static TExceptionHandler handler = Report;
    return handler;
}

} // namespace

TExceptionHandler SetExceptionHandler(TExceptionHandler handler)
{
    TExceptionHandler previous = Handler();
    // An empty std::function would throw bad_function_call when called, so an empty handler brings
    // back the default.
    Handler() = handler ? std::move(handler) : TExceptionHandler(Report);
    return previous;
}

void HandleException(std::exception_ptr error) noexcept
{
    try {
        Handler()(error);
    } catch (...) {
        // The handler failed too; nothing is left that could report it.
    }
}
