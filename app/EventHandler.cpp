#include "app/EventHandler.h"

#include "app/MessageBoxes.h"
#include "base/Exception.h"

#include <QString>

void ShowHandlerException(std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception &e) {
            ShowErrorBox(e.Message());
        } catch (const std::exception &e) {
            ShowErrorBox(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            ShowErrorBox(QStringLiteral("An unknown error occurred."));
        }
    } catch (...) {
        // Showing the box failed as well; nothing is left that could report it.
    }
}
