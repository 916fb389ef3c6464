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

struct VariantTable
{
    std::unordered_map<char16_t, std::vector<char16_t>> byFolded;
    std::vector<char16_t> folded = std::vector<char16_t>(0x10000);

    VariantTable()
    {
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            char32_t f = QChar::toCaseFolded(c);
            if (f >= 0x10000)
                f = c;
            folded[c] = char16_t(f);
            byFolded[char16_t(f)].push_back(char16_t(c));
        }
    }
};

} // namespace

const std::vector<char16_t>& caseVariants(char16_t c)
{
    static const VariantTable table;
    if (QChar::isSurrogate(c)) {
        thread_local std::vector<char16_t> alone;
        alone.assign(1, c);
        return alone;
    }
    return table.byFolded.at(table.folded[c]);
}

} // namespace morvantic
