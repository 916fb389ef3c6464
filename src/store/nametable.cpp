/*
 * Builds a NameTable in store order and finds rows by rowid. The Builder appends each name's bytes
 * to one buffer and records its end offset beside them. It stores rowids as 32-bit offsets from
 * the first row's rowid until one does not fit, then switches every row to full rowids. rowOf
 * relies on rowids rising with the rows.
 */
#include "store/nametable.h"

#include <algorithm>
#include <limits>

namespace morvantic {

namespace {

constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kMaxRows = std::size_t(std::numeric_limits<std::int32_t>::max());

} // namespace

// This is a lower-bound binary search, giving -1 for an empty table or an absent rowid.
std::ptrdiff_t NameTable::rowOf(RowId rowid) const
{
    std::size_t lo = 0;
    std::size_t hi = size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (this->rowid(mid) < rowid)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < size() && this->rowid(lo) == rowid ? std::ptrdiff_t(lo) : -1;
}

std::size_t NameTable::bytes() const
{
    return m_bytes.capacity() +
           sizeof(std::uint32_t) * (m_ends.capacity() + m_rowidOffsets.capacity()) +
           sizeof(RowId) * m_wideRowids.capacity();
}

NameTable::Builder::Builder(std::size_t expectedRows, std::size_t expectedBytes)
    : m_table(new NameTable)
{
    // Reserved generously: room that is never written costs address space only.
    m_table->m_bytes.reserve(std::min(expectedBytes, kMaxBytes));
    m_table->m_ends.reserve(std::min(expectedRows, kMaxRows));
    m_table->m_rowidOffsets.reserve(std::min(expectedRows, kMaxRows));
}

NameTable::Builder::~Builder() = default;

bool NameTable::Builder::add(RowId rowid, const char* utf8, std::size_t size)
{
    NameTable& t = *m_table;
    // A row whose name holds no value is skipped and still counts as accepted.
    if (!utf8)
        return true;
    // The row count and the byte total are capped so that every end offset fits in uint32_t, and a
    // refused row marks the table incomplete.
    if (t.m_ends.size() >= kMaxRows || t.m_bytes.size() + size > kMaxBytes) {
        t.m_complete = false;
        return false;
    }
    if (t.m_ends.empty())
        t.m_rowidBase = rowid;
    // Unsigned arithmetic keeps a rowid below the base from overflowing, and the check then
    // rejects it. With base 5, rowid 5 + 2^32 does not fit, and from then on every row, earlier
    // ones converted, keeps its full rowid.
    const std::uint64_t offset = std::uint64_t(rowid) - std::uint64_t(t.m_rowidBase);
    const bool fits = rowid >= t.m_rowidBase && offset <= std::numeric_limits<std::uint32_t>::max();
    if (t.m_wideRowids.empty() && fits) {
        t.m_rowidOffsets.push_back(std::uint32_t(offset));
    } else {
        if (t.m_wideRowids.empty()) {
            t.m_wideRowids.reserve(t.m_rowidOffsets.capacity());
            for (const std::uint32_t earlier : t.m_rowidOffsets)
                t.m_wideRowids.push_back(t.m_rowidBase + RowId(earlier));
            // Assigning an empty vector gives its memory back, which clear() would not.
            t.m_rowidOffsets = {};
        }
        t.m_wideRowids.push_back(rowid);
    }
    t.m_bytes.insert(t.m_bytes.end(), utf8, utf8 + size);
    t.m_ends.push_back(std::uint32_t(t.m_bytes.size()));
    return true;
}

std::shared_ptr<const NameTable> NameTable::Builder::finish()
{
    // The spare room stays: what was reserved and never written was never
    // resident, and giving it back would copy the whole table once more.
    std::shared_ptr<const NameTable> table(std::move(m_table));
    // A fresh table is put in place, so the builder holds nothing of the one handed out.
    m_table.reset(new NameTable);
    return table;
}

} // namespace morvantic
