#pragma once

#include "store/entrystore.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvantic::bench {

// Every name of a store in store order, read once, so that the benchmarks can
// pick their queries from what the store holds and check the answers they get
// by plain comparison.
class NameList
{
public:
    explicit NameList(const EntryStore& store);

    std::size_t size() const { return m_rowids.size(); }
    RowId rowid(std::size_t i) const { return m_rowids[i]; }
    std::string_view utf8(std::size_t i) const;
    QString name(std::size_t i) const;

    // The first row whose name begins with `prefix`, byte by byte: for UTF-8
    // that is the same as comparing the first characters.
    std::optional<RowId> firstWithPrefix(std::string_view prefix) const;

private:
    std::string m_bytes;
    std::vector<std::size_t> m_ends;
    std::vector<RowId> m_rowids;
};

} // namespace morvantic::bench
