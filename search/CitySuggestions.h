#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TSqliteConnection;
class TSqliteStatement;

// The names of a state's cities closest to a city name that was not found in it, as a typing
// mistake makes them: by the fewest letters put in, left out or changed (Levenshtein), without
// regard to letter case and to composed or decomposed accents. A name counts as close when at
// most half the letters typed, rounded up, differ; names as close as each other come in
// alphabetical order. The names of the last state asked about are kept for the next question.
class TCitySuggestions
{
public:
    explicit TCitySuggestions(TSqliteConnection &connection);
    ~TCitySuggestions();
    TCitySuggestions(const TCitySuggestions &) = delete;
    TCitySuggestions &operator=(const TCitySuggestions &) = delete;

    // Up to count names as the database holds them, closest first; never the name typed itself.
    QStringList Closest(const QString &city, const QString &state, int count);

private:
    struct TName
    {
        QString stored;
        QString folded;
    };

    void ReadNames(const QString &state);

    TSqliteConnection &m_connection;
    std::unique_ptr<TSqliteStatement> m_statement;
    QString m_state;
    std::vector<TName> m_names;
};

// The Levenshtein distance between two texts when it is at most limit, else limit + 1.
int EditDistance(QStringView a, QStringView b, int limit);
