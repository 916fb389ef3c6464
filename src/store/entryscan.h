#pragma once

#include "store/entrystore.h"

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
    // Opens the store and checks that it has the entry table; throws
    // StoreError otherwise.
    explicit EntryScan(const QString& path);
    ~EntryScan();
    EntryScan(const EntryScan&) = delete;
    EntryScan& operator=(const EntryScan&) = delete;

    // Calls `visit` for each entry in store order. Throws StoreError; an
    // exception from `visit` ends the scan and passes through.
    void forEach(const std::function<void(const Entry&)>& visit);

private:
    struct Connection;

    QString m_path;
    std::unique_ptr<Connection> m_c;
};

} // namespace morvantic
