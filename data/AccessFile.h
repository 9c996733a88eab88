#pragma once

#include <QByteArray>
#include <QString>

// Recognises a Microsoft Access database by the signature at the start of its first page
// (Jet 3, Jet 4 and the ACE format of later versions), whatever the file is called.

// How many bytes of the file's start the signature takes.
inline constexpr int kAccessSignatureSize = 0x18;

// Whether these bytes begin an Access file: the first page's mark and the name of the
// format (Jet or ACE), whatever the version that follows.
bool IsAccessSignature(const QByteArray &head);

// The number of the format's version, the byte that follows the name (0 for Jet 3).
int AccessFormatVersion(const QByteArray &head);

// The page size of the Access format these bytes begin, or 0 when they begin no Access file
// or one of a version that no reader knows.
int AccessPageSize(const QByteArray &head);

// Whether the regular file at path begins an Access file (IsAccessSignature); a FIFO or a
// device is never opened.
bool IsAccessFile(const QString &path);

// The same for the file at path; 0 for anything that is not a regular file (a FIFO or a
// device is never opened) or cannot be read.
int AccessFilePageSize(const QString &path);
