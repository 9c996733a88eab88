#pragma once

#include <QString>

#include <string_view>

// The text a BLOB value shows as: SQLite's literal for it, X'…' with two upper-case hex
// digits a byte. Its bytes are no text: shown raw they would carry NULs and control
// characters into the grid, the files written from it and a terminal.
QString BlobText(std::string_view bytes);
