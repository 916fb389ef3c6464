#pragma once

#include "store/storepath.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvantic {

// The entry table: named by the store name, with its two fields. Every
// statement on the store takes these names from here, written bare: a
// double-quoted name that names no column would silently become a string.
inline constexpr const char* kTableName = kStoreName;
inline constexpr char kNameField[] = "Name";
inline constexpr char kRefField[] = "Ref";
// Characters, as the engine's length() counts them: one per code point.
inline constexpr int kMaxNameCharacters = 30;

// `pattern` with {table}, {name}, {ref} and {max} replaced by the above.
std::string schemaSql(std::string_view pattern);

// The entry table as the program creates it. The limits live in the schema, so
// that every writer (the sqlite3 tool included) meets them. NULL stays allowed:
// both fields are optional, only zero-length text is refused. length() stops
// at a NUL character, so emptiness is a comparison and the count of
// characters is taken with any NUL replaced.
std::string createTableSql();

// Lets the prefix search and the case-blind lookup read an index range instead
// of the whole table. Only stores that we create carry it; a store without it
// gives the same answers, more slowly.
std::string createNameIndexSql();

// The first one, two and three characters of every name, each ordered by
// rowid within equal keys: the first entry in store order that begins with a
// short prefix is the first of its equal keys, one step away; a longer
// prefix walks its first three characters' entries in store order.
std::vector<std::string> createPrefixIndexSql();

} // namespace morvantic
