/*
 * Copies the store's names once into a single byte buffer, recording where each name ends and
 * which row it came from. Name i then spans from the end of name i-1, or from 0, to its own end.
 * firstWithPrefix scans these in store order with a byte comparison.
 */
#include "namelist.h"

#include <QString>

namespace morvantic::bench {

NameList::NameList(const EntryStore& store)
{
    store.scanNames([this](RowId rowid, const char* utf8, int size) {
        // Rows with a null name are skipped, so the indices count named rows only.
        if (!utf8)
            return;
        m_bytes.append(utf8, std::size_t(size));
        m_ends.push_back(m_bytes.size());
        m_rowids.push_back(rowid);
    });
}

std::string_view NameList::utf8(std::size_t i) const
{
    const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
    return std::string_view(m_bytes).substr(begin, m_ends[i] - begin);
}

QString NameList::name(std::size_t i) const
{
    const std::string_view bytes = utf8(i);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

std::optional<RowId> NameList::firstWithPrefix(std::string_view prefix) const
{
    for (std::size_t i = 0; i < size(); ++i) {
        if (utf8(i).starts_with(prefix))
            return m_rowids[i];
    }
    return std::nullopt;
}

} // namespace morvantic::bench
