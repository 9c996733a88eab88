#include "data/NumberFormat.h"

#include "data/TextTrim.h"

QLocale UserNumberLocale()
{
    // Set up once per default locale (the system's, unless the program chose another):
    // changing the options copies the locale's data.
    thread_local QLocale base;
    thread_local QLocale configured = [] {
        QLocale locale = base;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale;
    }();
    const QLocale current;
    if (current != base) {
        base = current;
        configured = current;
        configured.setNumberOptions(QLocale::OmitGroupSeparator);
    }
    return configured;
}

QString FloatToStr(double value, const QLocale &locale)
{
    return locale.toString(value, 'g', 15);
}

double StrToFloatDef(const QString &text, double fallback, const QLocale &locale)
{
    bool ok = false;
    const double value = locale.toDouble(TrimControls(text), &ok);
    return ok ? value : fallback;
}
