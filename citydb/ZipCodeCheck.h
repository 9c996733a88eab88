#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The ZIP codes of an import as the lookups find them, which compare five digits with the
// stored text: blanks around a code (spaces, tabs, a no-break space) are removed and
// counted; a code that is still not five digits (a ZIP+4 code, one that lost its leading
// zeros) is kept as stored and counted, its first rows named, for the user to correct.
class TZipCodeCheck
{
public:
    // The code without the blanks around it.
    static QString Trimmed(const QString &zipCode);

    // The code to store for the row that rowName names when asked.
    QString Checked(const QString &zipCode, const std::function<QString()> &rowName);

    // What the user should know, each naming the source: none when every code was five digits.
    QStringList Warnings(const QString &sourceName) const;

private:
    int m_trimmed = 0;
    int m_notFiveDigits = 0;
    QStringList m_firstNotFiveDigits;
};
