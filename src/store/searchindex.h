#pragma once

#include "store/nameindex.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace morvantic {

// Keeps a NameIndex of one store connection, built on a thread of its own, and
// hands it out only while it is known to hold what the store holds.
//
// Known to hold: the connection's data version (which changes whenever any
// other connection, in this process or another, commits to the file) and the
// count of this connection's own writes are both what they were when the
// index's names were read. Anything else drops the index and starts a new
// build; until that is ready, the caller searches the store itself.
//
// The build reads the names through the same connection, so it reads the
// very file that the connection has open, in short pieces so that it never
// holds the store for long; the data version read before and after tells
// whether all pieces saw one state. SQLite serialises the two threads' calls
// on the connection; a connection opened without that protection is never
// indexed.
class SearchIndex
{
public:
    explicit SearchIndex(sqlite3* db);
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // The index when it is current; otherwise null, and a build is started
    // if none runs. Call from the thread that uses the connection.
    std::shared_ptr<const NameIndex> current();

    // Starts a build now if there is no index and none runs.
    void prepare();

    struct Stamp
    {
        std::int64_t dataVersion = 0;
        std::uint64_t writes = 0;
        bool operator==(const Stamp&) const = default;
    };
    // Read just before the caller reads every name through the connection;
    // nullopt when the index cannot be used.
    std::optional<Stamp> stampBeforeReading();
    // Orders the names that the caller read after `stamp`, on the index's
    // thread, unless an index or a build is there already.
    void offer(std::shared_ptr<const NameTable> table, const Stamp& stamp);
    // Room to reserve for reading every name: rows, bytes.
    static std::pair<std::size_t, std::size_t> expectedSize(sqlite3* db);

    // Call after each write through this connection, whatever its outcome.
    void noteWrite() { m_writes.fetch_add(1); }

    // Waits until an index is there, built or not; true when one is current.
    bool waitUntilReady(int timeoutMs);

    void setEnabled(bool enabled);

    // How many indexes this process has built so far, for the benchmarks,
    // which wait for a window's own one.
    static std::uint64_t builtCount();

private:
    std::optional<Stamp> stampNow();
    void startLocked(std::shared_ptr<const NameTable> table, const Stamp& stamp);
    void build(std::shared_ptr<const NameTable> table, std::optional<Stamp> stamp);

    sqlite3* m_db;
    sqlite3_stmt* m_version = nullptr; // used by the caller's thread only
    bool m_usable = false;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::shared_ptr<const NameIndex> m_index;
    Stamp m_indexStamp;
    // After a build that failed (a lock held too long, memory), none starts
    // before this.
    std::chrono::steady_clock::time_point m_retryAt;
    bool m_building = false;
    bool m_enabled = true;
    std::thread m_worker;

    std::atomic<std::uint64_t> m_writes{0};
    std::atomic<bool> m_cancel{false};
};

} // namespace morvantic
