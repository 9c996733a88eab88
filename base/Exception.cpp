/*
 * Keeps the message's UTF-8 bytes at construction, which what() then returns.
 */
#include "base/Exception.h"

Exception::Exception(const QString &className, const QString &message)
    : m_className(className), m_message(message), m_what(message.toUtf8())
{
}
