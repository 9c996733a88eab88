#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// File names as the system keeps them: bytes, which need not be UTF-8 (a name written under
// a Latin-1 locale). As text a name is its UTF-8 with each byte that belongs to no UTF-8
// character kept as the lone surrogate U+DC00 + byte, so the text comes back to the same
// bytes; QFile's own conversions put U+FFFD there and lose the name.

QString FileNameText(const QByteArray &bytes);
QByteArray FileNameBytes(const QString &name);

// Whether a name's text keeps a byte that belongs to no UTF-8 character. Qt hands file names
// to the system as UTF-8, so QFile and SQLite cannot open a file of such a name.
bool HoldsForeignBytes(const QString &name);
// The text with each such byte written \xHH, as a shell's $'...' takes it.
QString ShownFileName(const QString &name);
// Why a file of such a name cannot be opened, and what the user can do.
QString ForeignNameReason();

// Opens the named file for reading into file; the system's reason when it cannot.
QString OpenForReading(QFile &file, const QString &name);
