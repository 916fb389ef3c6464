#include "store/searchindex.h"

#include "store/schema.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

namespace morvantic {

namespace {

// Rows read per piece: a few milliseconds of reading, after which the store
// is free for another connection's write.
constexpr int kPieceRows = 8192;

// After a build fails with the store unchanged (a lock held too long, memory),
// the next one waits this long.
constexpr auto kRetryAfter = std::chrono::seconds(2);

class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return m_statement != nullptr; }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// One integer from a statement that gives one row, the statement reset.
std::optional<std::int64_t> single(sqlite3_stmt* statement)
{
    if (!statement)
        return std::nullopt;
    std::optional<std::int64_t> value;
    if (sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_reset(statement);
    return value;
}

struct BuildFailed
{
};

std::atomic<std::uint64_t> g_built{0};

} // namespace

SearchIndex::SearchIndex(sqlite3* db) : m_db(db)
{
    // Without the connection's own mutex, two threads may not share it.
    m_usable = db && sqlite3_threadsafe() != 0 && sqlite3_db_mutex(db) != nullptr;
    if (m_usable &&
        sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &m_version, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_version);
        m_version = nullptr;
        m_usable = false;
    }
}

SearchIndex::~SearchIndex()
{
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
    sqlite3_finalize(m_version);
}

std::uint64_t SearchIndex::builtCount()
{
    return g_built.load();
}

std::optional<SearchIndex::Stamp> SearchIndex::stampNow()
{
    // Read before the version: a write that ends in between makes the stamp
    // look older than it is, which only costs a rebuild.
    const std::uint64_t writes = m_writes.load();
    const std::optional<std::int64_t> version = single(m_version);
    if (!version)
        return std::nullopt;
    return Stamp{*version, writes};
}

std::shared_ptr<const NameIndex> SearchIndex::current()
{
    std::unique_lock lock(m_mutex);
    if (!m_usable || !m_enabled || (m_building && !m_index))
        return nullptr;
    const std::optional<Stamp> stamp = stampNow();
    if (!stamp)
        return nullptr;
    if (m_index && m_indexStamp == *stamp)
        return m_index;
    // Gone stale: let its memory go before the next one is built.
    m_index.reset();
    if (!m_building) {
        if (std::chrono::steady_clock::now() < m_retryAt)
            return nullptr;
        startLocked(nullptr, {});
    }
    return nullptr;
}

void SearchIndex::prepare()
{
    std::unique_lock lock(m_mutex);
    if (m_usable && m_enabled && !m_index && !m_building &&
        std::chrono::steady_clock::now() >= m_retryAt)
        startLocked(nullptr, {});
}

std::optional<SearchIndex::Stamp> SearchIndex::stampBeforeReading()
{
    std::unique_lock lock(m_mutex);
    if (!m_usable || !m_enabled)
        return std::nullopt;
    return stampNow();
}

void SearchIndex::offer(std::shared_ptr<const NameTable> table, const Stamp& stamp)
{
    std::unique_lock lock(m_mutex);
    if (m_usable && m_enabled && !m_index && !m_building && table && table->complete())
        startLocked(std::move(table), stamp);
}

std::pair<std::size_t, std::size_t> SearchIndex::expectedSize(sqlite3* db)
{
    const Statement span(db, schemaSql("SELECT (SELECT max(rowid) FROM {table}) - "
                                       "(SELECT min(rowid) FROM {table}) + 1")
                                 .c_str());
    const Statement pageCount(db, "PRAGMA page_count");
    const Statement pageSize(db, "PRAGMA page_size");
    // The names are within the file, so its size bounds them; and every row
    // takes a few bytes of it at least.
    const std::int64_t fileBytes = std::max<std::int64_t>(0, single(pageCount.get()).value_or(0)) *
                                   std::max<std::int64_t>(0, single(pageSize.get()).value_or(0));
    const std::int64_t rows =
        std::clamp<std::int64_t>(single(span.get()).value_or(0), 0, fileBytes / 4);
    return {std::size_t(rows), std::size_t(fileBytes)};
}

void SearchIndex::setEnabled(bool enabled)
{
    std::unique_lock lock(m_mutex);
    m_enabled = enabled;
    if (!enabled)
        m_index.reset();
}

bool SearchIndex::waitUntilReady(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (current())
            return true;
        std::unique_lock lock(m_mutex);
        if (!m_building)
            return false;
        if (!m_changed.wait_until(lock, deadline, [&] { return !m_building; }))
            return false;
    }
}

void SearchIndex::startLocked(std::shared_ptr<const NameTable> table, const Stamp& stamp)
{
    // The last build has ended (it cleared m_building); its thread is about
    // to return, if it has not.
    if (m_worker.joinable())
        m_worker.join();
    m_building = true;
    m_cancel = false;
    std::optional<Stamp> known;
    if (table)
        known = stamp;
    m_worker =
        std::thread([this, table = std::move(table), known] { build(std::move(table), known); });
}

void SearchIndex::build(std::shared_ptr<const NameTable> table, std::optional<Stamp> stamp)
{
    // Below the window's thread: the index may come a moment later, the
    // window's next paint may not.
    setpriority(PRIO_PROCESS, id_t(gettid()), 10);
    std::unique_ptr<NameIndex> built;
    bool failed = false;
    try {
        if (!table) {
            stamp.reset();
            const Statement version(m_db, "PRAGMA data_version");
            const Statement rows(m_db, schemaSql(R"(SELECT rowid, {name} FROM {table}
                                                    WHERE rowid > ?1 ORDER BY rowid LIMIT ?2)")
                                           .c_str());
            if (!version || !rows)
                throw BuildFailed{};

            const std::uint64_t writes = m_writes.load();
            const std::optional<std::int64_t> before = single(version.get());
            if (!before)
                throw BuildFailed{};
            const auto [expectedRows, expectedBytes] = expectedSize(m_db);
            NameTable::Builder builder(expectedRows, expectedBytes);

            std::int64_t after = std::numeric_limits<std::int64_t>::min();
            for (bool more = true; more;) {
                sqlite3_stmt* q = rows.get();
                sqlite3_bind_int64(q, 1, after);
                sqlite3_bind_int(q, 2, kPieceRows);
                int seen = 0;
                int rc = SQLITE_OK;
                while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
                    ++seen;
                    after = sqlite3_column_int64(q, 0);
                    const bool isNull = sqlite3_column_type(q, 1) == SQLITE_NULL;
                    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(q, 1));
                    const int size = sqlite3_column_bytes(q, 1);
                    // A zero-length value gives a null pointer; it still has one.
                    const char* name = isNull ? nullptr : bytes ? bytes : "";
                    if (m_cancel || !builder.add(after, name, std::size_t(size))) {
                        rc = SQLITE_ABORT;
                        break;
                    }
                }
                sqlite3_reset(q);
                if (rc != SQLITE_DONE)
                    throw BuildFailed{};
                more = seen == kPieceRows;
            }

            // Every piece saw the state of `before` only if nothing was
            // committed meanwhile, by another connection or by this one.
            const std::optional<std::int64_t> end = single(version.get());
            if (end == before && m_writes.load() == writes) {
                stamp = Stamp{*before, writes};
                table = builder.finish();
            }
        }
        if (table && stamp)
            built = NameIndex::build(std::move(table), m_cancel);
    } catch (const BuildFailed&) {
        failed = true;
    } catch (const std::bad_alloc&) {
        failed = true;
    }

    std::unique_lock lock(m_mutex);
    m_building = false;
    if (built && stamp && m_enabled) {
        m_index = std::move(built);
        m_indexStamp = *stamp;
        g_built.fetch_add(1);
    } else if (failed && !m_cancel) {
        m_retryAt = std::chrono::steady_clock::now() + kRetryAfter;
    }
    m_changed.notify_all();
}

} // namespace morvantic
