#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace morvantic::screenshots {

// A small catalogue of made-up programs and their made-up secrets, in the
// order the store keeps them: enough names to fill the entry list.
std::vector<std::pair<QString, QString>> sampleCatalogue();

// What the main window's picture shows typed into the search box: the start
// of one of the names above.
inline constexpr char kTypedPrefix[] = "Kes";

} // namespace morvantic::screenshots
