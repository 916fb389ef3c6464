#pragma once

namespace morvantic {

// The entry table as the program creates it. The limits live in the schema, so
// that every writer (the sqlite3 tool included) meets them. NULL stays allowed:
// both fields are optional, only zero-length text is refused. length() stops
// at a NUL character, so emptiness is a comparison and the count of
// characters is taken with any NUL replaced.
inline constexpr char kCreateTableSql[] =
    "CREATE TABLE \"Morvantic\" (\n"
    "    \"Name\" TEXT\n"
    "        CONSTRAINT name_not_empty CHECK (\"Name\" <> '')\n"
    "        CONSTRAINT name_at_most_30_characters\n"
    "            CHECK (length(replace(\"Name\", char(0), ' ')) <= 30),\n"
    "    \"Ref\" TEXT\n"
    "        CONSTRAINT ref_not_empty CHECK (\"Ref\" <> '')\n"
    ") STRICT";

// Lets the prefix search and the case-blind lookup read an index range instead
// of the whole table. Only stores that we create carry it; a store without it
// gives the same answers, more slowly.
inline constexpr char kCreateNameIndexSql[] =
    "CREATE INDEX \"Morvantic_Name\" ON \"Morvantic\" (\"Name\")";

// The first one, two and three characters of every name, each ordered by
// rowid within equal keys: the first entry in store order that begins with a
// short prefix is the first of its equal keys, one step away; a longer
// prefix walks its first three characters' entries in store order.
inline constexpr const char* kCreatePrefixIndexSql[] = {
    "CREATE INDEX \"Morvantic_Prefix1\" ON \"Morvantic\" (substr(\"Name\", 1, 1))",
    "CREATE INDEX \"Morvantic_Prefix2\" ON \"Morvantic\" (substr(\"Name\", 1, 2))",
    "CREATE INDEX \"Morvantic_Prefix3\" ON \"Morvantic\" (substr(\"Name\", 1, 3))",
};

} // namespace morvantic
