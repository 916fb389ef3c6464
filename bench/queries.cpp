/*
 * Builds the benchmark queries from a NameList, with every expected answer found by a plain scan
 * over the names. pickQueries takes evenly spaced names and from each one derives a one-character,
 * a whole-name, a no-match and a three-character prefix query, plus Latin and Cyrillic lookups
 * with the case changed. It then adds the widest prefixes that are absent from the first kHeadRows
 * rows. The lookups are added without answers, and answerLookups fills them in at the end.
 */
#include "queries.h"

#include "store/casefold.h"

#include <QHash>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace morvantic::bench {

namespace {

// The bytes of the first `count` characters of a UTF-8 name, or nothing when
// the name is shorter.
std::optional<std::string_view> leading(std::string_view utf8, int count)
{
    // Each character advances one byte, then skips any continuation bytes (of the form 10xxxxxx),
    // so multi-byte characters count once. A count of 0 gives an empty view.
    std::size_t end = 0;
    for (int seen = 0; seen < count; ++seen) {
        if (end >= utf8.size())
            return std::nullopt;
        ++end;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xc0) == 0x80)
            ++end;
    }
    return utf8.substr(0, end);
}

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::size_t countWithPrefix(const NameList& names, std::string_view prefix)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names.utf8(i).starts_with(prefix))
            ++n;
    }
    return n;
}

// The commonest prefix of `length` characters that none of the first rows has.
std::optional<std::string> widestOutsideHead(const NameList& names, int length)
{
    // These views point into the NameList's buffer, so they are valid only while that list lives.
    std::unordered_set<std::string_view> inHead;
    for (std::size_t i = 0; i < std::min(names.size(), kHeadRows); ++i) {
        if (const auto p = leading(names.utf8(i), length))
            inHead.insert(*p);
    }
    std::unordered_map<std::string_view, std::size_t> counts;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (const auto p = leading(names.utf8(i), length); p && !inHead.contains(*p))
            ++counts[*p];
    }
    std::optional<std::string> widest;
    std::size_t most = 0;
    for (const auto& [prefix, n] : counts) {
        // Ties go to the smaller string, so the result does not depend on the iteration order of
        // unordered_map. The result is empty when no name outside the head is long enough.
        if (n > most || (n == most && widest && std::string(prefix) < *widest)) {
            most = n;
            widest = std::string(prefix);
        }
    }
    return widest;
}

void addPrefix(Queries& queries, const NameList& names, std::string_view prefix)
{
    queries.add(text(prefix), names.firstWithPrefix(prefix));
}

QString changedCase(const QString& name, std::size_t i)
{
    // Even k gives upper case and odd k gives lower case, so a set contains both kinds of change.
    return i % 2 == 0 ? name.toUpper() : name.toLower();
}

// Fills in the answers of case-blind lookups with one pass over the names.
void answerLookups(const NameList& names, std::vector<Queries*> lookups)
{
    // Keys are case-folded texts. A key is set only while it is still empty, so it keeps the first
    // matching row in store order, and duplicate texts share one entry.
    QHash<QString, std::optional<RowId>> first;
    for (const Queries* q : lookups) {
        for (const QString& t : q->texts)
            first.insert(foldCase(t), std::nullopt);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto found = first.find(foldCase(names.name(i)));
        if (found != first.end() && !found.value())
            found.value() = names.rowid(i);
    }
    for (Queries* q : lookups) {
        for (std::size_t i = 0; i < q->texts.size(); ++i)
            q->answers[i] = first.value(foldCase(q->texts[i]));
    }
}

} // namespace

QuerySet pickQueries(const NameList& names, std::size_t perKind)
{
    QuerySet set;
    if (names.size() == 0)
        return set;

    // With 1000 names and 64 per kind, step is 15 and the positions are 7, 22, 37 and so on. With
    // 10 names, step is 1 and k wraps around, so k = 10 picks index 0 again.
    const std::size_t step = std::max<std::size_t>(1, names.size() / perKind);
    for (std::size_t k = 0; k < perKind; ++k) {
        const std::size_t at = (k * step + step / 2) % names.size();
        const std::string_view name = names.utf8(at);
        addPrefix(set.oneChar, names, *leading(name, 1));
        addPrefix(set.wholeName, names, name);
        // A character that no generated name holds, so nothing begins with it.
        set.noMatch.add(text(name) + QStringLiteral("~"), std::nullopt);

        // The next names from here on that are long enough, or in the wanted
        // alphabet.
        for (std::size_t i = at; i < at + names.size(); ++i) {
            // The search wraps around the list and makes at most one full pass. If no name has
            // three characters, this k adds no three-character query.
            if (const auto p = leading(names.utf8(i % names.size()), 3)) {
                addPrefix(set.threeChars, names, *p);
                break;
            }
        }
        for (const bool cyrillic : {false, true}) {
            for (std::size_t i = at; i < at + names.size(); ++i) {
                const QString n = names.name(i % names.size());
                // The first character must be a letter. A Cyrillic letter fills the Cyrillic list,
                // and any other letter, not only a Latin one, fills the Latin list.
                if ((n.at(0).script() == QChar::Script_Cyrillic) == cyrillic &&
                    n.at(0).isLetter()) {
                    (cyrillic ? set.cyrillicLookup : set.latinLookup)
                        .add(changedCase(n, k), std::nullopt);
                    break;
                }
            }
        }
    }

    if (const auto p = widestOutsideHead(names, 1)) {
        addPrefix(set.oneCharSparse, names, *p);
        // Only these two sets record how many names match, for the report's counter.
        set.oneCharSparse.matches = countWithPrefix(names, *p);
    }
    if (const auto p = widestOutsideHead(names, 3)) {
        addPrefix(set.threeCharsWidest, names, *p);
        set.threeCharsWidest.matches = countWithPrefix(names, *p);
    }
    answerLookups(names, {&set.latinLookup, &set.cyrillicLookup});
    return set;
}

} // namespace morvantic::bench
