/*
 * Produces the store's SQL statements from patterns whose placeholders are filled with the schema
 * names and the name length limit.
 */
#include "store/schema.h"

namespace morvantic {

std::string schemaSql(std::string_view pattern)
{
    // This table is built once, on the first call.
    static const std::pair<std::string_view, std::string> names[] = {
        {"{table}", kTableName},
        {"{name}", kNameField},
        {"{ref}", kRefField},
        {"{max}", std::to_string(kMaxNameCharacters)},
    };
    std::string sql;
    sql.reserve(pattern.size());
    // The pattern is scanned left to right: at each position a placeholder is replaced whole,
    // otherwise one character is copied. Replaced text is never rescanned, and an unknown pair
    // such as {x} is copied as it is. For example, "{table}_{name}" gives the table name, an
    // underscore and Name.
    while (!pattern.empty()) {
        bool replaced = false;
        for (const auto& [key, value] : names) {
            if (pattern.starts_with(key)) {
                sql += value;
                pattern.remove_prefix(key.size());
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            sql += pattern.front();
            pattern.remove_prefix(1);
        }
    }
    return sql;
}

std::string createTableSql()
{
    // {max} is also filled into the constraint's own name, giving name_at_most_30_characters.
    return schemaSql("CREATE TABLE {table} (\n"
                     "    {name} TEXT\n"
                     "        CONSTRAINT name_not_empty CHECK ({name} <> '')\n"
                     "        CONSTRAINT name_at_most_{max}_characters\n"
                     "            CHECK (length(replace({name}, char(0), ' ')) <= {max}),\n"
                     "    {ref} TEXT\n"
                     "        CONSTRAINT ref_not_empty CHECK ({ref} <> '')\n"
                     ") STRICT");
}

std::string createNameIndexSql()
{
    return schemaSql("CREATE INDEX {table}_{name} ON {table} ({name})");
}

std::vector<std::string> createPrefixIndexSql()
{
    std::vector<std::string> sql;
    // This makes three indexes, Prefix1 to Prefix3; for 2 the key is substr(Name, 1, 2).
    for (int characters = 1; characters <= 3; ++characters) {
        const std::string n = std::to_string(characters);
        sql.push_back(schemaSql("CREATE INDEX {table}_Prefix" + n +
                                " ON {table} (substr({name}, 1, " + n + "))"));
    }
    return sql;
}

} // namespace morvantic
