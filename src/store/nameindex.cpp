/*
 * Answers the prefix search and the case-blind lookup over a NameTable from sorted arrays of row
 * numbers. build orders the rows by their names' bytes and builds levels of block minimums over
 * that order. It then orders the rows by a seeded hash of their case-folded names, and returns
 * null when cancelled or when the table holds more than kMaxRows rows. Because the table's rows
 * stand in store order, the smallest row number among the matches is the first match in store
 * order.
 */
#include "store/nameindex.h"

#include "store/casefold.h"
#include "store/connection.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <random>

namespace morvantic {

namespace {

// Rows per block of the minimum table: a range is read row by row up to two
// blocks, and by the table beyond.
constexpr std::size_t kBlock = 32;
// Keeps every row number below the largest uint32_t, which is the value leastRow starts from
// before it takes any row's minimum.
constexpr std::size_t kMaxRows = std::numeric_limits<std::uint32_t>::max() - 1;

// A mixer with a seed of its own per index: nobody can choose names that
// share one hash to slow the lookup down.
std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Packs four 16-bit units into each 64-bit word, then puts the last zero to three units into one
// more word, and keeps the top 32 bits. The length enters the start value, so "a" and "a" followed
// by a NUL unit, whose last words are equal, still hash apart.
template <typename Units>
std::uint32_t hashUnits(std::uint64_t seed, const Units& units, std::size_t n)
{
    std::uint64_t h = seed ^ (n * 0x9e3779b97f4a7c15ULL);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const std::uint64_t word = std::uint64_t(units(i)) | (std::uint64_t(units(i + 1)) << 16) |
                                   (std::uint64_t(units(i + 2)) << 32) |
                                   (std::uint64_t(units(i + 3)) << 48);
        h = mix(h ^ word) + 0x9e3779b97f4a7c15ULL;
    }
    std::uint64_t word = 0;
    for (int shift = 0; i < n; ++i, shift += 16)
        word |= std::uint64_t(units(i)) << shift;
    return std::uint32_t(mix(h ^ word) >> 32);
}

// The text that the store's own lookup folds.
QString decoded(std::string_view bytes)
{
    return textFromStore(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::uint32_t NameIndex::hashFolded(const QString& folded) const
{
    return hashUnits(
        m_seed, [&](std::size_t i) { return folded.at(qsizetype(i)).unicode(); },
        std::size_t(folded.size()));
}

std::uint32_t NameIndex::hashOfRow(std::uint32_t row) const
{
    const std::string_view bytes = m_table->name(row);
    // Folding an ASCII name changes only A to Z, one unit per byte: the same
    // units as decoding and folding it, without either.
    if (isAscii(bytes)) {
        return hashUnits(
            m_seed,
            [&](std::size_t i) {
                const char16_t c = static_cast<unsigned char>(bytes[i]);
                return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
            },
            bytes.size());
    }
    return hashFolded(foldCase(decoded(bytes)));
}

std::size_t NameIndex::bytes() const
{
    std::size_t total = sizeof(std::uint32_t) * (m_byName.capacity() + m_byFolded.capacity());
    for (const auto& level : m_blockMin)
        total += sizeof(std::uint32_t) * level.capacity();
    return total;
}

// Finds the least row among m_byName positions [begin, end): partial blocks at either edge are
// scanned, and whole blocks come from two overlapping windows of one power-of-two width. For begin
// 10 and end 200, positions 10 to 31 and 192 to 199 are scanned, and level 2 gives blocks 1 to 4
// and 2 to 5. A range with no whole block is under 64 positions long, and an empty range gives the
// largest uint32_t.
std::uint32_t NameIndex::leastRow(std::size_t begin, std::size_t end) const
{
    const auto scan = [&](std::size_t from, std::size_t to, std::uint32_t least) {
        for (std::size_t i = from; i < to; ++i)
            least = std::min(least, m_byName[i]);
        return least;
    };
    std::uint32_t least = std::numeric_limits<std::uint32_t>::max();
    const std::size_t firstBlock = (begin + kBlock - 1) / kBlock;
    const std::size_t endBlock = end / kBlock;
    if (endBlock <= firstBlock)
        return scan(begin, end, least);
    least = scan(begin, firstBlock * kBlock, least);
    least = scan(endBlock * kBlock, end, least);
    const std::size_t blocks = endBlock - firstBlock;
    const int level = std::bit_width(blocks) - 1;
    const auto& mins = m_blockMin[std::size_t(level)];
    least = std::min(least, mins[firstBlock]);
    least = std::min(least, mins[endBlock - (std::size_t(1) << level)]);
    return least;
}

// The names with the prefix lie together: begin is the first name not below `prefix`, and end is
// the first after it that does not start with it. An empty prefix matches every row and gives the
// first row, while an empty table gives nullopt.
std::optional<RowId> NameIndex::firstWithPrefix(std::string_view prefix) const
{
    // Byte order is what std::string_view compares by (as unsigned chars),
    // and what the names were ordered by.
    const auto begin =
        std::partition_point(m_byName.begin(), m_byName.end(),
                             [&](std::uint32_t row) { return m_table->name(row) < prefix; });
    const auto end = std::partition_point(begin, m_byName.end(), [&](std::uint32_t row) {
        return m_table->name(row).substr(0, prefix.size()) == prefix;
    });
    if (begin == end)
        return std::nullopt;
    return m_table->rowid(
        leastRow(std::size_t(begin - m_byName.begin()), std::size_t(end - m_byName.begin())));
}

std::optional<RowId> NameIndex::firstFolded(const QString& folded) const
{
    const std::uint32_t hash = hashFolded(folded);
    // Rows of one hash stand in store order: the first whose name folds to
    // the same text is the answer. Another text with the same hash is rare.
    auto it = std::partition_point(m_byFolded.begin(), m_byFolded.end(),
                                   [&](std::uint32_t row) { return hashOfRow(row) < hash; });
    // Each probe above and each step here hashes the row again, decoding and folding it unless its
    // name is ASCII, because the index keeps no hash per row.
    for (; it != m_byFolded.end() && hashOfRow(*it) == hash; ++it) {
        if (foldCase(decoded(m_table->name(*it))) == folded)
            return m_table->rowid(*it);
    }
    return std::nullopt;
}

std::unique_ptr<NameIndex> NameIndex::build(std::shared_ptr<const NameTable> table,
                                            const std::atomic<bool>& cancel)
{
    std::unique_ptr<NameIndex> index(new NameIndex);
    NameIndex& x = *index;
    x.m_table = std::move(table);
    // Two 32-bit draws make one 64-bit seed, so each built index hashes differently.
    x.m_seed = (std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
    const std::size_t n = x.m_table->size();
    // Null here too, before any sorting, when the table has too many rows for 32-bit row numbers.
    if (n > kMaxRows)
        return nullptr;
    const auto cancelled = [&] { return cancel.load(std::memory_order_relaxed); };

    x.m_byName.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        x.m_byName[i] = std::uint32_t(i);
    // Equal names fall back to row order, so the order is total.
    std::sort(x.m_byName.begin(), x.m_byName.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int order = x.m_table->name(a).compare(x.m_table->name(b));
        return order < 0 || (order == 0 && a < b);
    });
    if (cancelled())
        return nullptr;

    // Level 0 holds each whole block's minimum; the rows past the last whole block belong to none,
    // and leastRow scans them. Level k holds blocks - 2^k + 1 entries, so 200 rows give 6 blocks
    // and levels of 6, 5 and 3 entries.
    const std::size_t blocks = n / kBlock;
    if (blocks > 0) {
        std::vector<std::uint32_t> level(blocks);
        for (std::size_t b = 0; b < blocks; ++b)
            level[b] = *std::min_element(x.m_byName.begin() + std::ptrdiff_t(b * kBlock),
                                         x.m_byName.begin() + std::ptrdiff_t((b + 1) * kBlock));
        x.m_blockMin.push_back(std::move(level));
        for (std::size_t width = 2; width <= blocks; width *= 2) {
            const auto& below = x.m_blockMin.back();
            std::vector<std::uint32_t> above(blocks - width + 1);
            for (std::size_t b = 0; b < above.size(); ++b)
                above[b] = std::min(below[b], below[b + width / 2]);
            x.m_blockMin.push_back(std::move(above));
        }
    }

    {
        // Each row is hashed once, so the sort compares stored numbers; cancellation is checked
        // every 4096 rows because a non-ASCII name is decoded and folded.
        std::vector<std::uint32_t> hashes(n);
        for (std::size_t i = 0; i < n; ++i) {
            hashes[i] = x.hashOfRow(std::uint32_t(i));
            if (i % 4096 == 0 && cancelled())
                return nullptr;
        }
        x.m_byFolded.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            x.m_byFolded[i] = std::uint32_t(i);
        std::sort(x.m_byFolded.begin(), x.m_byFolded.end(), [&](std::uint32_t a, std::uint32_t b) {
            return hashes[a] < hashes[b] || (hashes[a] == hashes[b] && a < b);
        });
    }
    if (cancelled())
        return nullptr;
    return index;
}

} // namespace morvantic
