#pragma once

// Makes the designed faces known to Qt, once per process: Tahoma, the main window's, and
// "MS Sans Serif", the columns dialog's, in Wine's copies (fonts-wine), since fontconfig does
// not look in Wine's folder. Only the regular faces: Qt emboldens them, and Wine's bold file
// is not visibly bold.
void RegisterDesignedFonts();
