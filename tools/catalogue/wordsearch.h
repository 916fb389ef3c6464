#pragma once

#include <optional>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace morvantic::catalogue {

// Finds entries that hold every one of some words, in the name or the
// description, ignoring letter case in every alphabet (the store's own case
// folding, so that "ёлка" finds "ЁЛКА").
class WordSearch
{
public:
    explicit WordSearch(const QStringList& words);

    // Nothing when the entry does not hold every word; otherwise the line of
    // the description where one of them comes first, without its line end,
    // or an empty view when none is in the description.
    std::optional<QStringView> match(const QString& name, const QString& description) const;

private:
    QStringList m_folded;
    // Reused between entries: a search over a million entries makes no
    // allocation per entry.
    mutable QString m_name;
    mutable QString m_description;
};

} // namespace morvantic::catalogue
