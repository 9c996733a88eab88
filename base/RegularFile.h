#pragma once

#include <QString>

// Why a file of that name cannot be read or replaced as a regular file: what the name finally
// stands for after following links ("Filename refers to a FIFO"), naming the link's end when
// it is not the name itself, or the system's reason when it cannot be looked up. Empty for a
// regular file and for a name of nothing.
QString NotRegularFileReason(const QString &fileName);
