#pragma once

#include <QString>

// Why a shared library file cannot be handed to the dynamic loader safely; empty when it can,
// and for a name of nothing. The loader waits for ever on a FIFO, and it maps a library's
// segments where its program headers say: a segment beyond the end of a file cut short is
// touched while the library is bound, and the program ends with SIGBUS. So the file must be
// a regular file (links followed) whose program headers, and every segment they give, lie
// inside it. What the loader itself refuses cleanly (no ELF file, another class or byte
// order) is left to it.
QString LibraryFileProblem(const QString &path);
