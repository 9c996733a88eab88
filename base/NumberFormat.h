#pragma once

#include <QLocale>
#include <QString>

// The user's number format: the default locale (the system's), without group separators.
// One object per thread, set anew when the default locale changes.
const QLocale &UserNumberLocale();

// The significant digits of the general number format.
inline constexpr int kFloatDigits = 15;

// General number format for a floating-point value: at most 15 significant digits,
// no trailing zeros, the locale's decimal separator.
QString FloatToStr(double value, const QLocale &locale = UserNumberLocale());

// Parses text written in the user's number format; gives fallback when it is not a number.
double StrToFloatDef(const QString &text, double fallback, const QLocale &locale = UserNumberLocale());
