/*
 * Maps a state name as people type it to its two-letter postal code. The table of names is read
 * once, on the first call, into a hash keyed by a normalised spelling. Each lookup normalises the
 * input the same way, so case and spacing differences still match. Text that matches no name is
 * returned trimmed but otherwise unchanged.
 */
#include "search/StateNames.h"

#include "base/TextTrim.h"

#include <QHash>

namespace {

// The names the United States Postal Service gives its two-letter codes.
const struct
{
    const char *name;
    const char *code;
} kStateNames[] = {
    {"Alabama", "AL"},
    {"Alaska", "AK"},
    {"American Samoa", "AS"},
    {"Arizona", "AZ"},
    {"Arkansas", "AR"},
    {"Armed Forces Americas", "AA"},
    {"Armed Forces Europe", "AE"},
    {"Armed Forces Pacific", "AP"},
    {"California", "CA"},
    {"Colorado", "CO"},
    {"Connecticut", "CT"},
    {"Delaware", "DE"},
    {"District of Columbia", "DC"},
    {"Federated States of Micronesia", "FM"},
    {"Florida", "FL"},
    {"Georgia", "GA"},
    {"Guam", "GU"},
    {"Hawaii", "HI"},
    {"Idaho", "ID"},
    {"Illinois", "IL"},
    {"Indiana", "IN"},
    {"Iowa", "IA"},
    {"Kansas", "KS"},
    {"Kentucky", "KY"},
    {"Louisiana", "LA"},
    {"Maine", "ME"},
    {"Marshall Islands", "MH"},
    {"Maryland", "MD"},
    {"Massachusetts", "MA"},
    {"Michigan", "MI"},
    {"Minnesota", "MN"},
    {"Mississippi", "MS"},
    {"Missouri", "MO"},
    {"Montana", "MT"},
    {"Nebraska", "NE"},
    {"Nevada", "NV"},
    {"New Hampshire", "NH"},
    {"New Jersey", "NJ"},
    {"New Mexico", "NM"},
    {"New York", "NY"},
    {"North Carolina", "NC"},
    {"North Dakota", "ND"},
    {"Northern Mariana Islands", "MP"},
    {"Ohio", "OH"},
    {"Oklahoma", "OK"},
    {"Oregon", "OR"},
    {"Palau", "PW"},
    {"Pennsylvania", "PA"},
    {"Puerto Rico", "PR"},
    {"Rhode Island", "RI"},
    {"South Carolina", "SC"},
    {"South Dakota", "SD"},
    {"Tennessee", "TN"},
    {"Texas", "TX"},
    {"Utah", "UT"},
    {"Vermont", "VT"},
    {"Virgin Islands", "VI"},
    {"Virginia", "VA"},
    {"Washington", "WA"},
    {"West Virginia", "WV"},
    {"Wisconsin", "WI"},
    {"Wyoming", "WY"},
};

// A name as it is looked up: its words one blank apart, without regard to letter case.
QString Spelling(const QString &name)
{
    // simplified() trims the ends and collapses inner runs of whitespace to one blank, and case
    // folding makes letter case irrelevant. For example, "  New   YORK " becomes "new york".
    return name.simplified().toCaseFolded();
}

} // namespace

QString StateCodeOf(const QString &text)
{
    // A function-local static, so the hash is built once on first use; C++ guarantees that this
    // initialisation runs only once, even across threads.
    static const QHash<QString, QString> codes = [] {
        QHash<QString, QString> byName;
        for (const auto &state : kStateNames)
            byName.insert(Spelling(QString::fromLatin1(state.name)), QString::fromLatin1(state.code));
        return byName;
    }();
    const QString trimmed = TrimControls(text);
    // The fallback is the trimmed text, not its folded spelling. A typed code such as "ny"
    // therefore comes back as "ny", with its case kept.
    return codes.value(Spelling(trimmed), trimmed);
}
