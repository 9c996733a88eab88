#pragma once

#include <QString>

// A ZIP code as people paste it, and the five digits it stands for.
struct TZipCodeText
{
    enum class TForm {
        // Five digits, as the city database holds ZIP codes.
        FiveDigits,
        // ZIP+4, with or without its hyphen (94110-1234, 941101234): its first five digits.
        ZipPlus4,
        // Three or four digits (also before a +4 part), as a spreadsheet leaves a ZIP code that
        // starts with zeros: the zeros put back (2134 reads as 02134).
        ZerosRestored,
        // Digits and hyphens of no ZIP code form, or any other text.
        NotAZipCode,
    };

    TForm form = TForm::NotAZipCode;
    // The five digits to look up; empty for NotAZipCode.
    QString zipCode;
};

// Reads a text, trimmed of blanks and control characters, as a ZIP code.
TZipCodeText ReadZipCode(const QString &text);

// The text, trimmed, is made of digits with hyphens among them, as every ZIP code form is and
// no place name is: a ZIP code, of a form or not.
bool IsZipCodeLike(const QString &text);
