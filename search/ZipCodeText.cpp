/*
 * Reads pasted text as a ZIP code in one of several forms, gives back the five digits to look up,
 * and tells apart text that only looks like a ZIP code.
 */
#include "search/ZipCodeText.h"

#include "base/TextTrim.h"

#include <algorithm>

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool AllDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), IsDigit);
}

} // namespace

TZipCodeText ReadZipCode(const QString &text)
{
    const QString trimmed = TrimControls(text);
    // Only the first hyphen splits. With a second hyphen, the part after the first is not four
    // digits, so the text is not a ZIP code.
    const qsizetype hyphen = trimmed.indexOf(u'-');
    QStringView zip = trimmed;
    bool plus4 = false;
    if (hyphen >= 0) {
        // A hyphen only ever comes before the four digits of ZIP+4.
        const QStringView four = QStringView(trimmed).mid(hyphen + 1);
        if (four.size() != 4 || !AllDigits(four))
            return {};
        zip = QStringView(trimmed).left(hyphen);
        plus4 = true;
    } else if (trimmed.size() == 9 && AllDigits(trimmed)) {
        zip = QStringView(trimmed).left(5);
        plus4 = true;
    }
    // Too few or too many digits reject the text. "12" and "123456" are not ZIP codes.
    if (!AllDigits(zip) || zip.size() < 3 || zip.size() > 5)
        return {};
    // Restoring zeros takes precedence over ZIP+4, so "2134-5678" gives ZerosRestored with
    // "02134".
    if (zip.size() < 5)
        return {TZipCodeText::TForm::ZerosRestored, QString(5 - zip.size(), u'0') + zip.toString()};
    return {plus4 ? TZipCodeText::TForm::ZipPlus4 : TZipCodeText::TForm::FiveDigits, zip.toString()};
}

bool IsZipCodeLike(const QString &text)
{
    const QString trimmed = TrimControls(text);
    // A digit must start and end the text, so "12-" and "-12" are false while "1-2" is true.
    return !trimmed.isEmpty() && IsDigit(trimmed.front()) && IsDigit(trimmed.back()) &&
           std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return IsDigit(c) || c == u'-'; });
}
