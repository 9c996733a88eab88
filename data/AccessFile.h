#pragma once

#include <QByteArray>
#include <QString>

// Recognises a Microsoft Access database by the signature at the start of its first page
// (Jet 3, Jet 4 and the ACE format of later versions), whatever the file is called.

// How many bytes of the file's start the signature takes.
inline constexpr int kAccessSignatureSize = 0x18;

// The page size of the Access format these bytes begin, or 0 when they begin no Access file.
int AccessPageSize(const QByteArray &head);

// The same for the file at path; 0 for anything that is not a regular file (a FIFO or a
// device is never opened) or cannot be read.
int AccessFilePageSize(const QString &path);
