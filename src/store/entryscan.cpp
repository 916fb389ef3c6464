/*
 * Reads a whole store through its own read-only connection. Connection owns the database and one
 * ordered row statement, and both are built inside guarded when the scan is constructed. count
 * prepares a fresh statement each time. Both forEach variants step the shared row statement under
 * Use, so it is reset after every pass, even when `visit` throws.
 */
#include "store/entryscan.h"

#include "store/connection.h"
#include "store/schema.h"

namespace morvantic {

struct EntryScan::Connection
{
    // db must be initialised before rows, which prepares against it; the declaration order below
    // ensures this.
    explicit Connection(const QString& path)
        : db(openStore(path, OpenMode::ReadOnly, EntryStore::kBusyTimeoutMs)),
          rows(db, schemaSql("SELECT rowid, {name}, {ref} FROM {table} ORDER BY rowid"))
    {}

    SQLite::Database db;
    SQLite::Statement rows;
};

EntryScan::EntryScan(const QString& path) : m_path(path)
{
    m_c = guarded(path, [&] { return std::make_unique<Connection>(path); });
}

EntryScan::~EntryScan() = default;

qint64 EntryScan::count()
{
    return guarded(m_path, [&] {
        SQLite::Statement q(m_c->db, schemaSql("SELECT count(*) FROM {table}"));
        q.executeStep();
        return qint64(q.getColumn(0).getInt64());
    });
}

void EntryScan::forEachStored(const std::function<void(const StoredEntry&)>& visit)
{
    guarded(m_path, [&] {
        // The reset at the end lets the next pass start again from the first row.
        Use rows(m_c->rows);
        while (rows->executeStep()) {
            visit(StoredEntry{rows->getColumn(0).getInt64(), StoredValue::of(rows->getColumn(1)),
                              StoredValue::of(rows->getColumn(2))});
        }
    });
}

void EntryScan::forEach(const std::function<void(const Entry&)>& visit)
{
    guarded(m_path, [&] {
        Use rows(m_c->rows);
        while (rows->executeStep()) {
            visit(Entry{rows->getColumn(0).getInt64(), optionalTextOf(rows->getColumn(1)),
                        optionalTextOf(rows->getColumn(2))});
        }
    });
}

} // namespace morvantic
