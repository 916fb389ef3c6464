/*
 * Presents a shared name table as a flat list model: fill swaps in a table read from the store
 * inside a model reset, and the row count, display data, name and rowOf all read that table,
 * treating a missing table as zero rows.
 */
#include "mainwindow/entrylistmodel.h"

#include "store/connection.h"

#include <algorithm>
#include <limits>

namespace morvantic {

EntryListModel::EntryListModel(QObject* parent) : QAbstractListModel(parent) {}

int EntryListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_names)
        return 0;
    // Clamped, so a table longer than int can count shows only its first INT_MAX rows, and name
    // and rowOf refuse any row past that.
    return int(std::min<std::size_t>(m_names->size(), std::numeric_limits<int>::max()));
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
    m_names.reset();
    // The reset has to end however the scan does.
    struct EndReset
    {
        EntryListModel* model;
        ~EndReset() { model->endResetModel(); }
    } endReset{this};
    store.readNames(m_names);
}

QString EntryListModel::name(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const std::string_view bytes = m_names->name(std::size_t(row));
    return textFromStore(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

int EntryListModel::rowOf(RowId rowid) const
{
    const std::ptrdiff_t row = m_names ? m_names->rowOf(rowid) : -1;
    return row >= 0 && row < rowCount() ? int(row) : -1;
}

} // namespace morvantic
