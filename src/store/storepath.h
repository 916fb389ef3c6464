#pragma once

#include <QString>

namespace morvantic {

// The program-wide store name: the base name of the store file and the name of
// its one table. Set once, never changed.
inline constexpr char kStoreName[] = "Morvantic";

// The store file inside `directory`. The separator is always inserted, also
// after a directory that already ends with one: "/" gives "//Morvantic.dat".
QString storeFilePath(const QString& directory);

} // namespace morvantic
