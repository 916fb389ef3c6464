#pragma once

#include "store/entrystore.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <QString>
#include <string_view>
#include <vector>

namespace morvantic {

// The names of a catalogue held in memory, shaped so that both searches take
// a few dozen steps whatever the catalogue holds:
// - every name's UTF-8 bytes in one buffer, in store order;
// - the rows ordered by those bytes, so that the names that begin with a
//   prefix form one range of that order; a table of minimums over blocks of
//   that order gives the range's first row in store order in a few steps;
// - the rows ordered by a hash of their case-folded name (and by store order
//   within one hash), so that the case spellings of a name sit together.
//
// It answers exactly as a scan of the names in store order would: bytes
// compared as they are stored, NUL included; a row whose name holds no value
// never matches. It never changes once built, so any thread may read it.
class NameIndex
{
public:
    class Builder;

    // The first row in store order whose name's bytes begin with `prefix`.
    std::optional<RowId> firstWithPrefix(std::string_view prefix) const;

    // The first row in store order whose name, decoded and case-folded, equals
    // `folded` (which is foldCase of the name looked for).
    std::optional<RowId> firstFolded(const QString& folded) const;

    std::size_t size() const { return m_byName.size(); }
    // What the index holds in memory, for the benchmarks.
    std::size_t bytes() const;

    // The hash that orders the case-folded names, of foldCase(name).
    std::uint32_t hashFolded(const QString& folded) const;

private:
    NameIndex() = default;

    std::string_view name(std::uint32_t row) const
    {
        const std::uint32_t begin = row == 0 ? 0 : m_ends[row - 1];
        return {m_bytes.data() + begin, std::size_t(m_ends[row] - begin)};
    }
    RowId rowid(std::uint32_t row) const
    {
        return m_wideRowids.empty() ? m_rowidBase + RowId(m_rowidOffsets[row]) : m_wideRowids[row];
    }
    std::uint32_t hashOfRow(std::uint32_t row) const;
    std::uint32_t leastRow(std::size_t begin, std::size_t end) const;

    std::vector<char> m_bytes;
    std::vector<std::uint32_t> m_ends; // by row: where its name ends in m_bytes
    // Rowids by row: most catalogues span less than 2^32 rowids, which then
    // take four bytes each.
    RowId m_rowidBase = 0;
    std::vector<std::uint32_t> m_rowidOffsets;
    std::vector<RowId> m_wideRowids;
    std::vector<std::uint32_t> m_byName;   // rows, by name bytes, then by row
    std::vector<std::uint32_t> m_byFolded; // rows, by folded hash, then by row
    // m_blockMin[k][b]: the least row of m_byName in blocks b .. b + 2^k - 1.
    std::vector<std::vector<std::uint32_t>> m_blockMin;
    std::uint64_t m_seed = 0;
};

// Collects the names in store order, then orders them.
class NameIndex::Builder
{
public:
    // `expectedRows` and `expectedBytes` only reserve room; both may be 0.
    Builder(std::size_t expectedRows, std::size_t expectedBytes);

    // Rows come in store order; `utf8` is null for a name that holds no value,
    // and such a row is left out. False when the index cannot hold more.
    bool add(RowId rowid, const char* utf8, std::size_t size);

    // Null when `cancel` became true on the way.
    std::unique_ptr<NameIndex> finish(const std::atomic<bool>& cancel);

private:
    std::unique_ptr<NameIndex> m_index;
};

} // namespace morvantic
