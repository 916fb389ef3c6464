#pragma once

#include <optional>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace morvantic::catalogue {

// Finds entries that hold every one of some words, in the name or the
// description, ignoring letter case in every alphabet: the store's own case
// folding, so that "ёлка" finds "ЁЛКА". Works on the stored UTF-8 bytes, so
// that a million descriptions are searched without a QString made of each.
class WordSearch
{
public:
    explicit WordSearch(const QStringList& words);

    // Nothing when the entry does not hold every word; otherwise the line of
    // the description where one of them comes first, without its line end,
    // or empty text when none is in the description.
    std::optional<QString> match(QByteArrayView name, QByteArrayView description) const;

private:
    std::vector<std::string> m_folded;
    // Buffers for the folded text, reused from entry to entry.
    mutable std::string m_name;
    mutable std::string m_description;
};

} // namespace morvantic::catalogue
