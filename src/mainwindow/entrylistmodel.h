#pragma once

#include "store/entrystore.h"
#include "store/nametable.h"

#include <memory>
#include <QAbstractListModel>

namespace morvantic {

// The names of the entry list, in store order, held compactly so that a
// catalogue of a million entries costs tens of megabytes: the store's table of
// names, which the search index shares.
class EntryListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit EntryListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Replaces the rows with every named entry of the store, in store order;
    // a row whose name holds no value is left out. If the store fails midway,
    // the names read until then stay and the StoreError is passed on.
    void fill(const EntryStore& store);

    QString name(int row) const;
    // The row that holds the entry, or -1 when the list does not hold it.
    int rowOf(RowId rowid) const;

private:
    std::shared_ptr<const NameTable> m_names;
};

} // namespace morvantic
