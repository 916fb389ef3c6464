#include "wordsearch.h"

#include "store/casefold.h"

namespace morvantic::catalogue {

WordSearch::WordSearch(const QStringList& words)
{
    for (const QString& word : words)
        m_folded << foldCase(word);
}

std::optional<QStringView> WordSearch::match(const QString& name, const QString& description) const
{
    // Folding keeps every character's place, so a place found in the folded
    // text is the same place in the text.
    m_name = foldCase(name);
    m_description = foldCase(description);
    qsizetype first = -1;
    for (const QString& word : m_folded) {
        const qsizetype at = m_description.indexOf(word);
        if (at < 0 && !m_name.contains(word))
            return std::nullopt;
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    if (first < 0)
        return QStringView();
    const QStringView text(description);
    qsizetype begin = first;
    while (begin > 0 && text[begin - 1] != QLatin1Char('\n') &&
           text[begin - 1] != QLatin1Char('\r'))
        --begin;
    qsizetype end = first;
    while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
        ++end;
    return text.sliced(begin, end - begin);
}

} // namespace morvantic::catalogue
