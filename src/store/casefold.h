#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace morvantic {

// Simple Unicode case folding, one code point at a time, so that it works alike
// for Latin, Cyrillic and every other cased alphabet, and never changes a
// string's length.
QString foldCase(QStringView text);

// Every character of the Basic Multilingual Plane that folds to the same
// character as `c`, `c` included ('k' gives k, K and the Kelvin sign). A
// surrogate gives itself alone.
const std::vector<char16_t>& caseVariants(char16_t c);

} // namespace morvantic
