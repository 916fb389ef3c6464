#include "mainwindow/entrylistmodel.h"

#include "store/connection.h"

#include <algorithm>
#include <limits>

namespace morvantic {

EntryListModel::EntryListModel(QObject* parent) : QAbstractListModel(parent) {}

int EntryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rowids.size());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return name(index.row());
}

void EntryListModel::fill(const EntryStore& store)
{
    beginResetModel();
    m_names.clear();
    m_nameEnds.clear();
    m_rowids.clear();
    // The reset has to end however the scan does.
    struct EndReset
    {
        EntryListModel* model;
        ~EndReset()
        {
            model->m_names.shrink_to_fit();
            model->m_nameEnds.shrink_to_fit();
            model->m_rowids.shrink_to_fit();
            model->endResetModel();
        }
    } endReset{this};

    store.scanNames([this](RowId rowid, const char* utf8, int size) {
        if (!utf8 || m_rowids.size() >= std::size_t(std::numeric_limits<int>::max()))
            return;
        m_names.append(utf8, std::size_t(size));
        m_nameEnds.push_back(m_names.size());
        m_rowids.push_back(rowid);
    });
}

QString EntryListModel::name(int row) const
{
    if (row < 0 || std::size_t(row) >= m_rowids.size())
        return {};
    const std::size_t begin = row == 0 ? 0 : m_nameEnds[std::size_t(row) - 1];
    const std::size_t end = m_nameEnds[std::size_t(row)];
    return textFromStore(QByteArrayView(m_names.data() + begin, qsizetype(end - begin)));
}

int EntryListModel::rowOf(RowId rowid) const
{
    const auto found = std::lower_bound(m_rowids.begin(), m_rowids.end(), rowid);
    if (found == m_rowids.end() || *found != rowid)
        return -1;
    return int(found - m_rowids.begin());
}

} // namespace morvantic
