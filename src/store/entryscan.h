#pragma once

#include "store/entrystore.h"
#include "store/storedvalue.h"

#include <functional>
#include <memory>
#include <QString>

namespace morvantic {

// Every entry of a store in store order, read through a connection of its own
// that only reads and never creates the file. The rows come from one statement,
// so they form one consistent state even while the program writes.
class EntryScan
{
public:
    // Opens the store and checks that it has the entry table with both
    // fields; throws StoreError otherwise.
    explicit EntryScan(const QString& path);
    ~EntryScan();
    EntryScan(const EntryScan&) = delete;
    EntryScan& operator=(const EntryScan&) = delete;

    // The number of entries, from a statement of its own.
    qint64 count();

    // Calls `visit` for each entry in store order, its text read as the
    // program reads it. Throws StoreError; an exception from `visit` ends the
    // scan and passes through.
    void forEach(const std::function<void(const Entry&)>& visit);
    // The same with each value exactly as stored, type and bytes.
    void forEachStored(const std::function<void(const StoredEntry&)>& visit);

private:
    struct Connection;

    QString m_path;
    std::unique_ptr<Connection> m_c;
};

} // namespace morvantic
