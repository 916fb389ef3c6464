#pragma once

#include "store/entrystore.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace morvantic {

// The names of a store's rows in store order, held compactly so that a
// catalogue of a million entries costs tens of megabytes: every name's UTF-8
// bytes in one buffer, and beside each row only where its name ends and its
// rowid (four bytes each where the rowids span less than 2^32). Rows whose
// name holds no value are left out. Never changed once made, so the entry
// list and the search index share one.
class NameTable
{
public:
    class Builder;

    std::size_t size() const { return m_ends.size(); }
    std::string_view name(std::size_t row) const
    {
        const std::uint32_t begin = row == 0 ? 0 : m_ends[row - 1];
        return {m_bytes.data() + begin, std::size_t(m_ends[row] - begin)};
    }
    RowId rowid(std::size_t row) const
    {
        return m_wideRowids.empty() ? m_rowidBase + RowId(m_rowidOffsets[row]) : m_wideRowids[row];
    }
    // The row that holds the rowid, or -1.
    std::ptrdiff_t rowOf(RowId rowid) const;
    // False when the store held more than a table can: the rows read until
    // then are there, the rest are not.
    bool complete() const { return m_complete; }
    std::size_t bytes() const;

private:
    NameTable() = default;

    std::vector<char> m_bytes;
    std::vector<std::uint32_t> m_ends;
    RowId m_rowidBase = 0;
    std::vector<std::uint32_t> m_rowidOffsets;
    std::vector<RowId> m_wideRowids;
    bool m_complete = true;
};

class NameTable::Builder
{
public:
    // `expectedRows` and `expectedBytes` reserve room; both may be 0.
    explicit Builder(std::size_t expectedRows = 0, std::size_t expectedBytes = 0);
    ~Builder();

    // Rows come in store order; `utf8` is null for a name that holds no value.
    // False when the table cannot hold more, which marks it incomplete.
    bool add(RowId rowid, const char* utf8, std::size_t size);

    // The table; the builder is empty afterwards.
    std::shared_ptr<const NameTable> finish();

private:
    std::unique_ptr<NameTable> m_table;
};

} // namespace morvantic
