#include "citydb/ZipCodeCheck.h"

namespace {

// How many rows of codes that are not five digits a warning names.
constexpr qsizetype kRowsNamed = 3;

bool IsBlank(QChar c)
{
    return c.unicode() <= 32 || c.isSpace();
}

bool IsFiveDigits(const QString &zipCode)
{
    if (zipCode.size() != 5)
        return false;
    for (const QChar c : zipCode) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString ZipCodes(int count)
{
    return count == 1 ? QStringLiteral("1 ZIP code") : QStringLiteral("%1 ZIP codes").arg(count);
}

} // namespace

QString TZipCodeCheck::Trimmed(const QString &zipCode)
{
    qsizetype begin = 0;
    qsizetype end = zipCode.size();
    while (begin < end && IsBlank(zipCode.at(begin)))
        ++begin;
    while (end > begin && IsBlank(zipCode.at(end - 1)))
        --end;
    return zipCode.mid(begin, end - begin);
}

QString TZipCodeCheck::Checked(const QString &zipCode, const std::function<QString()> &rowName)
{
    if (IsFiveDigits(zipCode))
        return zipCode;
    const QString trimmed = Trimmed(zipCode);
    m_trimmed += trimmed.size() != zipCode.size();
    if (!IsFiveDigits(trimmed)) {
        if (++m_notFiveDigits <= kRowsNamed)
            m_firstNotFiveDigits << rowName();
    }
    return trimmed;
}

QStringList TZipCodeCheck::Warnings(const QString &sourceName) const
{
    QStringList warnings;
    if (m_trimmed > 0)
        warnings << QStringLiteral("%1: the blanks around %2 were removed").arg(sourceName, ZipCodes(m_trimmed));
    if (m_notFiveDigits > 0) {
        QString rows = m_firstNotFiveDigits.join(QStringLiteral(", "));
        if (m_notFiveDigits > kRowsNamed)
            rows += QStringLiteral(" and %1 more").arg(m_notFiveDigits - kRowsNamed);
        warnings << QStringLiteral("%1: %2 not five digits, which no lookup finds: %3")
                        .arg(sourceName, m_notFiveDigits == 1 ? QStringLiteral("1 ZIP code is") : ZipCodes(m_notFiveDigits) + QStringLiteral(" are"), rows);
    }
    return warnings;
}
