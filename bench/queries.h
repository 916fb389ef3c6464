#pragma once

#include "namelist.h"

#include <optional>
#include <QString>
#include <vector>

namespace morvantic::bench {

// Texts to search for, each with the answer it must get.
struct Queries
{
    std::vector<QString> texts;
    std::vector<std::optional<RowId>> answers;
    // How many names each text matches (prefix queries only), for the report.
    std::size_t matches = 0;

    void add(const QString& text, std::optional<RowId> answer)
    {
        texts.push_back(text);
        answers.push_back(answer);
    }
};

// What a user types, picked from the store itself: queries taken at evenly
// spaced places in store order, so that common name families come up as often
// as they are common; and the hardest prefixes for a search that reads the
// first rows and then an index range.
struct QuerySet
{
    // The first row whose name begins with the text, case and all.
    Queries oneChar;
    Queries threeChars;
    Queries wholeName;
    Queries noMatch;
    // The commonest first character that none of the first rows has, and the
    // commonest three-character prefix likewise: the longest index ranges.
    Queries oneCharSparse;
    Queries threeCharsWidest;
    // The first row whose whole name equals the text, case ignored; the texts
    // are stored names with their case changed.
    Queries latinLookup;
    Queries cyrillicLookup;
};

// Rows at the top of the table that a prefix search reads before it turns to
// the index: a prefix found there is cheap whatever its range.
inline constexpr std::size_t kHeadRows = 64;

QuerySet pickQueries(const NameList& names, std::size_t perKind = 64);

} // namespace morvantic::bench
