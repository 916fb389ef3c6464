#pragma once

#include "store/storepath.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <QString>
#include <thread>

namespace morvantic {

class NameTable;
class SearchIndex;

// Store order is rowid order: a new row gets a rowid above every other.
using RowId = std::int64_t;

struct Entry
{
    RowId rowid = 0;
    std::optional<QString> name; // nullopt: the row holds no value there
    std::optional<QString> ref;
};

// One shared, read-write connection to an existing store file.
//
// Opening never creates the file or changes its schema, and opens nothing
// but a regular file (or a link to one). Every statement is reset before a
// call returns, so no read stays open between two events to block another
// connection's writes. Writes run in BEGIN IMMEDIATE and wait for a busy
// store. Failures and refusals throw StoreError.
class EntryStore
{
public:
    using Clock = std::chrono::steady_clock;

    // Milliseconds one wait for another connection lasts before giving up:
    // the catalogue tool's, and the default.
    static constexpr int kBusyTimeoutMs = 5000;
    // What the windows wait at most for a busy store, in all, per event: the
    // main window only a blink, the editor a little longer before it says
    // the store is busy.
    static constexpr int kWindowWaitMs = 100;
    static constexpr int kEditorWaitMs = 250;

    // No wait for a busy store lasts longer than `busyTimeoutMs`; with a
    // `deadline`, none goes past it either, opening included (as after
    // setDeadline()).
    explicit EntryStore(const QString& path, int busyTimeoutMs = kBusyTimeoutMs,
                        std::optional<Clock::time_point> deadline = std::nullopt);
    ~EntryStore();
    EntryStore(const EntryStore&) = delete;
    EntryStore& operator=(const EntryStore&) = delete;

    const QString& path() const { return m_path; }

    // Until it is cleared, no wait for a busy store goes past `deadline`,
    // however many statements run before it: one event's calls share it.
    void setDeadline(std::optional<Clock::time_point> deadline) { m_deadline = deadline; }

    // Whether the store's path still names the file this connection has open.
    // False once the file was deleted, moved away or replaced by another (a
    // sync tool renames a new copy over it); the connection then reads and
    // writes a file that is no longer the catalogue. A stat, cheap enough for
    // every event.
    bool isStillAtItsPath() const;

    // Every row in store order, with its name as UTF-8 bytes; `utf8` is null
    // for a row whose name holds no value.
    using NameVisitor = std::function<void(RowId rowid, const char* utf8, int size)>;
    void scanNames(const NameVisitor& visit) const;

    // Every row's name in store order, as one compact table (rows whose name
    // holds no value left out), from which the search index is then built
    // on its own thread. `names` holds what was read even when this throws.
    void readNames(std::shared_ptr<const NameTable>& names) const;

    // The first row in store order whose name begins with `prefix`, compared
    // exactly and case-sensitively; a whole name counts as its own prefix.
    std::optional<RowId> firstWithPrefix(const QString& prefix) const;

    // The first row in store order whose whole name equals `name` when letter
    // case is ignored, in every alphabet.
    std::optional<RowId> firstNamedIgnoringCase(const QString& name) const;

    // The two searches above answer from an index of the names in memory once
    // it is built (on a thread of its own, after scanNames or the first
    // search) and for as long as the store is known not to have changed
    // since; until then, and after any change, from the store itself. This
    // waits for it; true when it is ready.
    bool waitForSearchIndex(int timeoutMs) const;
    // Searches from the store itself only (false), or as above (true).
    void setSearchIndexEnabled(bool enabled);

    std::optional<Entry> entry(RowId rowid) const;

    // Stepping through store order.
    std::optional<RowId> first() const;
    std::optional<RowId> last() const;
    std::optional<RowId> next(RowId rowid) const;
    std::optional<RowId> previous(RowId rowid) const;

    // Appends a row, last in store order, and returns its rowid.
    RowId append(const QString& name, const QString& ref);
    // Replaces both fields of a row; throws EntryGone when the row is not there.
    void update(RowId rowid, const QString& name, const QString& ref);
    // Deletes a row; false when it was not there.
    bool remove(RowId rowid);

private:
    struct Statements;
    static int waitWhileBusy(void* store, int attempt);

    QString m_path;
    int m_busyTimeoutMs;
    std::optional<Clock::time_point> m_deadline;
    Clock::time_point m_waitEnd;
    // The search index's builder shares the connection, and SQLite holds the
    // connection's mutex while a call waits: only the owner's calls wait, the
    // builder gives up at once and tries again later.
    std::thread::id m_owner = std::this_thread::get_id();
    // The file that was opened, as the file system knows it.
    FileIdentity m_identity;
    std::unique_ptr<Statements> m_s;
    std::unique_ptr<SearchIndex> m_search;
};

} // namespace morvantic
