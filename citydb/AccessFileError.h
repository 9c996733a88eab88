#pragma once

#include "base/Exception.h"

// The Access file cannot be read: its reader crashed, ran into a limit or out of time, or
// handed over something other than a well-formed row stream. The message is the reason.
class EAccessFileError : public Exception
{
public:
    explicit EAccessFileError(const QString &message) : Exception(QStringLiteral("EAccessFileError"), message) {}
};
