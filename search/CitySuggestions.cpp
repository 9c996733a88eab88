#include "search/CitySuggestions.h"

#include "base/NameKey.h"
#include "data/SqliteConnection.h"
#include "data/SqliteQuery.h"
#include "data/SqliteStatement.h"

#include <algorithm>
#include <numeric>

namespace {

// The state's names as the lookup compares states; DISTINCT on the city column's own letter
// case rule, and read from the index on (CITY, STATE).
const char kStateCities[] = "SELECT DISTINCT CITY FROM uscitiesdata WHERE STATE = ? AND CITY IS NOT NULL";

} // namespace

int EditDistance(QStringView a, QStringView b, int limit)
{
    if (std::abs(a.size() - b.size()) > limit)
        return limit + 1;
    // One row of the distance table at a time; a row whose every cell is past the limit
    // ends the count, since the cells below it can only grow.
    std::vector<int> row(size_t(b.size() + 1));
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        int smallest = row[0];
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + int(a[i - 1] != b[j - 1])});
            diagonal = above;
            smallest = std::min(smallest, row[size_t(j)]);
        }
        if (smallest > limit)
            return limit + 1;
    }
    return std::min(row.back(), limit + 1);
}

TCitySuggestions::TCitySuggestions(TSqliteConnection &connection) : m_connection(connection)
{
}

TCitySuggestions::~TCitySuggestions() = default;

void TCitySuggestions::ReadNames(const QString &state)
{
    if (!m_names.empty() && state == m_state)
        return;
    m_names.clear();
    m_state = state;
    if (!m_statement)
        m_statement = std::make_unique<TSqliteStatement>(m_connection.Handle(), QString::fromLatin1(kStateCities));
    m_statement->Reset();
    m_statement->BindText(1, state);
    while (StepOn(m_connection, *m_statement)) {
        const QString name = DisplayText(m_statement->ColumnValue(0));
        m_names.push_back({name, NameKey(name)});
    }
    m_statement->Reset();
}

QStringList TCitySuggestions::Closest(const QString &city, const QString &state, int count)
{
    ReadNames(state);
    const QString typed = NameKey(city);
    const int limit = int((typed.size() + 1) / 2);
    struct TCandidate
    {
        int distance;
        const TName *name;
    };
    std::vector<TCandidate> close;
    for (const TName &name : m_names) {
        const int distance = EditDistance(typed, name.folded, limit);
        if (distance > 0 && distance <= limit)
            close.push_back({distance, &name});
    }
    std::sort(close.begin(), close.end(), [](const TCandidate &a, const TCandidate &b) {
        return a.distance != b.distance ? a.distance < b.distance : a.name->folded < b.name->folded;
    });
    QStringList names;
    QStringList seen;
    for (const TCandidate &candidate : close) {
        if (names.size() == count)
            break;
        // One spelling of a name, however many letter cases the table holds it in.
        if (seen.contains(candidate.name->folded))
            continue;
        seen << candidate.name->folded;
        names << candidate.name->stored;
    }
    return names;
}
