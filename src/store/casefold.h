#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace morvantic {

// Simple Unicode case folding, one code point at a time, so that it works alike
// for Latin, Cyrillic and every other cased alphabet, and never changes a
// string's length.
QString foldCase(QStringView text);

// Every character that folds to the same character as `c`, the folded one
// first, in all planes ('k' gives k, K and the Kelvin sign; U+10400 gives
// U+10428 and itself).
// A lone surrogate, or a character without case, gives itself alone.
const std::vector<char32_t>& caseVariants(char32_t c);

} // namespace morvantic
