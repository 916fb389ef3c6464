/*
 * Case folding for matching. foldCase maps each code point of a string through Qt's simple case
 * folding. caseVariants returns every code point that folds like the given one, with the folded
 * form first, from a table built on its first call.
 */
#include "store/casefold.h"

#include <QChar>
#include <QList>
#include <unordered_map>

namespace morvantic {

QString foldCase(QStringView text)
{
    QString folded;
    folded.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        folded.append(QChar::fromUcs4(QChar::toCaseFolded(c)));
    return folded;
}

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// Only the characters that share their folded form with another are held:
// a few thousand, from every plane.
struct VariantTable
{
    std::unordered_map<char32_t, std::vector<char32_t>> byFolded;

    VariantTable()
    {
        for (char32_t c = 0; c <= kLastCodePoint; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const char32_t f = QChar::toCaseFolded(c);
            if (f != c)
                byFolded[f].push_back(c);
        }
        for (auto& [folded, variants] : byFolded)
            variants.insert(variants.begin(), folded);
    }
};

} // namespace

const std::vector<char32_t>& caseVariants(char32_t c)
{
    static const VariantTable table;
    if (!QChar::isSurrogate(c) && c <= kLastCodePoint) {
        const auto found = table.byFolded.find(QChar::toCaseFolded(c));
        if (found != table.byFolded.end())
            return found->second;
    }
    // A surrogate, a value past the last code point, or a code point without variants gets a
    // one-element list in a per-thread buffer, which the next such call on that thread overwrites.
    thread_local std::vector<char32_t> alone;
    alone.assign(1, c);
    return alone;
}

} // namespace morvantic
