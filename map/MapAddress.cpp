#include "map/MapAddress.h"

#include <initializer_list>
#include <utility>

namespace {

const QString kOneWordTemplate = QStringLiteral(
    "/maps?f=q&hl=en&geocode=&time=&date=&ttype=&q=altaville,+ca&ie=UTF8&z=14&iwloc=addr&om=1");
const QString kTwoWordTemplate = QStringLiteral(
    "/maps?f=q&hl=en&geocode=&time=&date=&ttype=&q=angels+camp,+ca&ie=UTF8&z=13&iwloc=addr&om=1");

QString EscapeDelimiters(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'%')
            escaped += QLatin1String("%25");
        else if (c == u'&')
            escaped += QLatin1String("%26");
        else if (c == u'#')
            escaped += QLatin1String("%23");
        else
            escaped += c;
    }
    return escaped;
}

// Walks the template once, from the q key on: each placeholder is looked for after the
// previous one in the template, and the values are only ever appended to the result.
QString Fill(const QString &site, const QString &pattern,
             std::initializer_list<std::pair<QLatin1String, QString>> placeholders)
{
    QString address = site;
    qsizetype from = pattern.indexOf(QLatin1String("&q="));
    qsizetype copied = 0;
    for (const auto &[placeholder, value] : placeholders) {
        const qsizetype at = pattern.indexOf(placeholder, from);
        Q_ASSERT(at >= 0);
        address += QStringView(pattern).sliced(copied, at - copied);
        address += EscapeDelimiters(value);
        copied = from = at + placeholder.size();
    }
    address += QStringView(pattern).sliced(copied);
    return address;
}

} // namespace

QString OneWordCityAddress(const QString &site, const QString &city, const QString &state)
{
    return Fill(site, kOneWordTemplate, {{QLatin1String("altaville"), city}, {QLatin1String("+ca"), state}});
}

QString TwoWordCityAddress(const QString &site, const QString &firstWord, const QString &rest, const QString &state)
{
    return Fill(site, kTwoWordTemplate,
                {{QLatin1String("angels"), firstWord}, {QLatin1String("camp"), rest}, {QLatin1String("+ca"), state}});
}
