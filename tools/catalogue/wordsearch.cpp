/*
 * Matches entries against a list of words by case-folding the words once and each entry's stored
 * UTF-8 bytes per call, then searching the bytes with memmem. For a match it reports the
 * description line that holds the earliest word found there. That line is located by counting line
 * breaks in the folded text and then cutting the same line out of the unfolded bytes.
 */
#include "wordsearch.h"

#include "store/casefold.h"
#include "store/connection.h"
#include "store/utf8fold.h"

#include <cstring>

namespace morvantic::catalogue {

namespace {

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The `index`-th line of `text` (counted from 0), lines ended by LF, CR LF
// or CR.
QByteArrayView lineAt(QByteArrayView text, qsizetype index)
{
    qsizetype begin = 0;
    for (; index > 0 && begin < text.size(); ++begin) {
        // CR LF counts as one break: the CR is stepped over, so only the LF lowers index.
        if (text[begin] == '\r' && begin + 1 < text.size() && text[begin + 1] == '\n')
            ++begin;
        if (isLineBreak(text[begin]))
            --index;
    }
    qsizetype end = begin;
    while (end < text.size() && !isLineBreak(text[end]))
        ++end;
    return text.sliced(begin, end - begin);
}

// How many lines end before `at`.
qsizetype lineIndexOf(std::string_view text, std::size_t at)
{
    qsizetype index = 0;
    for (std::size_t i = 0; i < at; ++i) {
        // A CR counts only when no LF follows it, matching lineAt.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++index;
    }
    return index;
}

bool contains(std::string_view text, const std::string& word, std::size_t* at = nullptr)
{
    const void* found = ::memmem(text.data(), text.size(), word.data(), word.size());
    if (found && at)
        *at = std::size_t(static_cast<const char*>(found) - text.data());
    return found != nullptr;
}

} // namespace

WordSearch::WordSearch(const QStringList& words)
{
    for (const QString& word : words) {
        const QByteArray folded = foldCase(word).toUtf8();
        m_folded.emplace_back(folded.constData(), std::size_t(folded.size()));
    }
}

std::optional<QString> WordSearch::match(QByteArrayView name, QByteArrayView description) const
{
    const std::string_view folded = foldCaseUtf8(description, m_description);
    std::optional<std::string_view> foldedName;
    std::optional<std::size_t> first;
    for (const std::string& word : m_folded) {
        std::size_t at = 0;
        if (contains(folded, word, &at)) {
            // Keeps the smallest offset over all the words found in the description.
            first = first ? std::min(*first, at) : at;
            continue;
        }
        // The name is folded only when a word is missing from the description, and at most once
        // per entry.
        if (!foldedName)
            foldedName = foldCaseUtf8(name, m_name);
        if (!contains(*foldedName, word))
            return std::nullopt;
    }
    if (!first)
        return QString();
    return textFromStore(lineAt(description, lineIndexOf(folded, *first)));
}

} // namespace morvantic::catalogue
