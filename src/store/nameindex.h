#pragma once

#include "store/entrystore.h"
#include "store/nametable.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <QString>
#include <string_view>
#include <vector>

namespace morvantic {

// The names of a NameTable ordered so that both searches take a few dozen
// steps whatever the catalogue holds:
// - the rows ordered by their names' bytes, so that the names that begin with
//   a prefix form one range of that order; a table of minimums over blocks of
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
    // Null when `cancel` became true on the way.
    static std::unique_ptr<NameIndex> build(std::shared_ptr<const NameTable> table,
                                            const std::atomic<bool>& cancel);

    // The first row in store order whose name's bytes begin with `prefix`.
    std::optional<RowId> firstWithPrefix(std::string_view prefix) const;

    // The first row in store order whose name, decoded and case-folded, equals
    // `folded` (which is foldCase of the name looked for).
    std::optional<RowId> firstFolded(const QString& folded) const;

    const NameTable& table() const { return *m_table; }
    // What the index holds in memory beside its table.
    std::size_t bytes() const;

private:
    NameIndex() = default;

    std::uint32_t hashFolded(const QString& folded) const;
    std::uint32_t hashOfRow(std::uint32_t row) const;
    std::uint32_t leastRow(std::size_t begin, std::size_t end) const;

    std::shared_ptr<const NameTable> m_table;
    std::vector<std::uint32_t> m_byName;   // rows, by name bytes, then by row
    std::vector<std::uint32_t> m_byFolded; // rows, by folded hash, then by row
    // m_blockMin[k][b]: the least row of m_byName in blocks b .. b + 2^k - 1.
    std::vector<std::vector<std::uint32_t>> m_blockMin;
    std::uint64_t m_seed = 0;
};

} // namespace morvantic
