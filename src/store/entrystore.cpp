#include "store/entrystore.h"

#include "store/casefold.h"
#include "store/connection.h"
#include "store/enginefailure.h"
#include "store/nametable.h"
#include "store/schema.h"
#include "store/searchindex.h"
#include "store/storeerror.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <QFile>
#include <sqlite3.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sys/stat.h>
#include <thread>

namespace morvantic {

namespace {

// The most case forms of a name's beginning that the case-blind lookup follows
// through the index; past that it reads the index ranges of those it has.
constexpr std::size_t kMaxCaseForms = 64;

std::optional<RowId> singleRowId(SQLite::Statement& statement)
{
    if (!statement.executeStep() || statement.getColumn(0).isNull())
        return std::nullopt;
    return statement.getColumn(0).getInt64();
}

// Tells the search index of a write before it starts and after it ends, so
// that no index read while it runs is taken for current.
class WriteNote
{
public:
    explicit WriteNote(SearchIndex& index) : m_index(index) { m_index.noteWrite(); }
    ~WriteNote() { m_index.noteWrite(); }
    WriteNote(const WriteNote&) = delete;
    WriteNote& operator=(const WriteNote&) = delete;

private:
    SearchIndex& m_index;
};

} // namespace

struct EntryStore::Statements
{
    Statements(const QString& path, int busyTimeoutMs, EntryStore* owner)
        : db(openStore(path, OpenMode::ReadWrite, busyTimeoutMs)), waiting(waitFor(db, owner)),
          scanNames(db, schemaSql(R"(SELECT rowid, {name} FROM {table} ORDER BY rowid)")),
          prefixRows(db, schemaSql(R"(SELECT rowid FROM {table}
                            WHERE {name} COLLATE BINARY >= ?1
                              AND {name} COLLATE BINARY < (?1 || x'ff'))")),
          prefixExists(db, schemaSql(R"(SELECT 1 FROM {table}
                              WHERE {name} COLLATE BINARY >= ?1
                                AND {name} COLLATE BINARY < (?1 || x'ff') LIMIT 1)")),
          prefixFirst{SQLite::Statement(db, schemaSql(R"(SELECT min(rowid) FROM {table}
                                       WHERE substr({name}, 1, 1) = ?1)")),
                      SQLite::Statement(db, schemaSql(R"(SELECT min(rowid) FROM {table}
                                       WHERE substr({name}, 1, 2) = ?1)")),
                      SQLite::Statement(db, schemaSql(R"(SELECT min(rowid) FROM {table}
                                       WHERE substr({name}, 1, 3) = ?1)"))},
          prefixGroup(db, schemaSql(R"(SELECT rowid, {name} FROM {table}
                             WHERE substr({name}, 1, 3) = ?1 ORDER BY rowid)")),
          nameEquals(
              db, schemaSql(R"(SELECT min(rowid) FROM {table} WHERE {name} COLLATE BINARY = ?1)")),
          nameRange(db, schemaSql(R"(SELECT rowid, {name} FROM {table}
                           WHERE {name} COLLATE BINARY >= ?1
                             AND {name} COLLATE BINARY < (?1 || x'ff'))")),
          entry(db, schemaSql(R"(SELECT {name}, {ref} FROM {table} WHERE rowid = ?1)")),
          first(db, schemaSql(R"(SELECT rowid FROM {table} ORDER BY rowid LIMIT 1)")),
          last(db, schemaSql(R"(SELECT rowid FROM {table} ORDER BY rowid DESC LIMIT 1)")),
          next(db,
               schemaSql(R"(SELECT rowid FROM {table} WHERE rowid > ?1 ORDER BY rowid LIMIT 1)")),
          previous(
              db, schemaSql(
                      R"(SELECT rowid FROM {table} WHERE rowid < ?1 ORDER BY rowid DESC LIMIT 1)")),
          append(db, schemaSql(R"(INSERT INTO {table} ({name}, {ref}) VALUES (?1, ?2))")),
          update(db, schemaSql(R"(UPDATE {table} SET {name} = ?2, {ref} = ?3 WHERE rowid = ?1)")),
          remove(db, schemaSql(R"(DELETE FROM {table} WHERE rowid = ?1)"))
    {}

    SQLite::Database db;
    // Installed before the statements are prepared, as preparing reads the
    // schema and may meet a busy store already.
    bool waiting;
    SQLite::Statement scanNames;
    SQLite::Statement prefixRows;
    SQLite::Statement prefixExists;
    // By the number of characters of the prefix, one to three.
    std::array<SQLite::Statement, 3> prefixFirst;
    SQLite::Statement prefixGroup;
    SQLite::Statement nameEquals;
    SQLite::Statement nameRange;
    SQLite::Statement entry;
    SQLite::Statement first;
    SQLite::Statement last;
    SQLite::Statement next;
    SQLite::Statement previous;
    SQLite::Statement append;
    SQLite::Statement update;
    SQLite::Statement remove;
    static bool waitFor(SQLite::Database& db, EntryStore* owner);
    // Whether an index orders the names by their bytes. Without one, every
    // name query reads the whole table, and the searches read it only once.
    bool namesIndexed = true;
    // Whether the indexes of the names' first characters are there.
    bool prefixesIndexed = false;
};

bool EntryStore::Statements::waitFor(SQLite::Database& db, EntryStore* owner)
{
    sqlite3_busy_handler(db.getHandle(), &EntryStore::waitWhileBusy, owner);
    return true;
}

EntryStore::EntryStore(const QString& path, int busyTimeoutMs,
                       std::optional<Clock::time_point> deadline)
    : m_path(path), m_busyTimeoutMs(busyTimeoutMs)
{
    // Opening waits no longer for a busy store, in all, than one wait, nor
    // past the deadline.
    const Clock::time_point now = Clock::now();
    const int openingWaitMs =
        deadline
            ? int(std::clamp<std::int64_t>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - now).count(), 0,
                  busyTimeoutMs))
            : busyTimeoutMs;
    m_deadline = now + std::chrono::milliseconds(openingWaitMs);
    // The engine would open a folder or a pipe too, or hang reading one.
    m_identity = requireRegularFile(path);
    // Identifiers are written bare in our statements: a double-quoted one that
    // names no column would silently become a string literal.
    // Preparing the statements reads the schema, so a file that is not a
    // store, or lacks the table or its fields, is refused here.
    m_s = guarded(m_path, [&] { return std::make_unique<Statements>(path, openingWaitMs, this); });
    // The file that was opened is the one found before, unless another took
    // its place in between.
    if (!isStillAtItsPath())
        throw StoreError(
            StoreError::Kind::Moved, 0,
            QStringLiteral("The catalogue %1 was replaced while it was being opened.").arg(path));
    m_search = std::make_unique<SearchIndex>(m_s->db.getHandle());
    try {
        SQLite::Statement q(m_s->db, schemaSql(R"(SELECT 1 FROM pragma_index_list('{table}') AS l,
                                              pragma_index_xinfo(l.name) AS x
                                        WHERE x.seqno = 0 AND x.name = '{name}'
                                          AND x.coll = 'BINARY' AND l.partial = 0)"));
        m_s->namesIndexed = q.executeStep();
    } catch (const SQLite::Exception&) {
        // Both ways of searching give the same answers; this one is the
        // faster with an index, which our stores have.
    }
    try {
        SQLite::Statement q(m_s->db, schemaSql(R"(SELECT count(*) FROM sqlite_schema
                                        WHERE type = 'index' AND tbl_name = '{table}'
                                          AND name IN ('{table}_Prefix1', '{table}_Prefix2',
                                                       '{table}_Prefix3'))"));
        m_s->prefixesIndexed = q.executeStep() && q.getColumn(0).getInt() == 3;
    } catch (const SQLite::Exception&) {
        // As above: without them the searches are slower, not different.
    }
    m_deadline = deadline;
}

EntryStore::~EntryStore()
{
    // Its thread reads through the connection: it ends first.
    m_search.reset();
}

bool EntryStore::isStillAtItsPath() const
{
    const FileAtPath at = fileAt(m_path);
    return at.isRegularFile() && at.identity == m_identity;
}

int EntryStore::waitWhileBusy(void* self, int attempt)
{
    auto* store = static_cast<EntryStore*>(self);
    if (std::this_thread::get_id() != store->m_owner)
        return 0;
    const Clock::time_point now = Clock::now();
    if (attempt == 0)
        store->m_waitEnd = now + std::chrono::milliseconds(store->m_busyTimeoutMs);
    Clock::time_point end = store->m_waitEnd;
    if (store->m_deadline)
        end = std::min(end, *store->m_deadline);
    if (now >= end)
        return 0;
    // Short naps first: most holds are a single save, over in a moment.
    static constexpr int kNapsMs[] = {1, 2, 5, 10, 15, 20, 25};
    const auto nap = std::chrono::milliseconds(
        kNapsMs[std::min<std::size_t>(std::size_t(attempt), std::size(kNapsMs) - 1)]);
    std::this_thread::sleep_for(std::min<Clock::duration>(nap, end - now));
    return 1;
}

void EntryStore::scanNames(const NameVisitor& visit) const
{
    guarded(m_path, [&] {
        Use q(m_s->scanNames);
        while (q->executeStep()) {
            const SQLite::Column name = q->getColumn(1);
            const RowId rowid = q->getColumn(0).getInt64();
            if (name.isNull())
                visit(rowid, nullptr, 0);
            else
                visit(rowid, static_cast<const char*>(name.getBlob()), name.getBytes());
        }
    });
    // Whoever reads every name is about to search them.
    m_search->prepare();
}

void EntryStore::readNames(std::shared_ptr<const NameTable>& names) const
{
    const std::optional<SearchIndex::Stamp> stamp = m_search->stampBeforeReading();
    const auto [rows, bytes] = SearchIndex::expectedSize(m_s->db.getHandle());
    NameTable::Builder builder(rows, bytes);
    try {
        guarded(m_path, [&] {
            Use q(m_s->scanNames);
            while (q->executeStep()) {
                const SQLite::Column name = q->getColumn(1);
                // An empty name is a value too, though the engine hands it out
                // as a null pointer.
                const char* utf8 = name.isNull() ? nullptr
                                   : name.getBytes() == 0
                                       ? ""
                                       : static_cast<const char*>(name.getBlob());
                if (!builder.add(q->getColumn(0).getInt64(), utf8, std::size_t(name.getBytes())))
                    break;
            }
        });
    } catch (...) {
        names = builder.finish();
        throw;
    }
    names = builder.finish();
    if (stamp)
        m_search->offer(names, *stamp);
}

bool EntryStore::waitForSearchIndex(int timeoutMs) const
{
    return m_search->waitUntilReady(timeoutMs);
}

void EntryStore::setSearchIndexEnabled(bool enabled)
{
    m_search->setEnabled(enabled);
}

namespace {

bool beginsWith(const SQLite::Column& name, const std::string& prefix)
{
    // A zero-length value has no bytes to point at, so an empty prefix is
    // answered without comparing.
    return !name.isNull() && std::size_t(name.getBytes()) >= prefix.size() &&
           (prefix.empty() || std::memcmp(name.getBlob(), prefix.data(), prefix.size()) == 0);
}

// The first `count` characters of `text`, surrogate pairs kept whole.
QString leadingCharacters(const QString& text, qsizetype count)
{
    qsizetype units = 0;
    for (qsizetype seen = 0; units < text.size() && seen < count; ++seen)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

std::optional<RowId> earlier(std::optional<RowId> a, std::optional<RowId> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

} // namespace

std::optional<RowId> EntryStore::firstWithPrefix(const QString& prefix) const
{
    return guarded(m_path, [&]() -> std::optional<RowId> {
        // Comparing UTF-8 bytes is comparing characters, as the index does.
        const std::string p = utf8(prefix);
        if (const auto index = m_search->current())
            return index->firstWithPrefix(p);
        const qsizetype characters = characterCount(prefix);

        // The indexes of the first characters cut a name at a NUL character
        // (substr() stops there), so they cannot answer for a prefix with one.
        const bool byFirstCharacters = m_s->prefixesIndexed && p.find('\0') == std::string::npos;

        // A short prefix is a key of its own index, whose first entry is the
        // first in store order.
        if (byFirstCharacters && characters >= 1 && characters <= 3) {
            Use q(m_s->prefixFirst[std::size_t(characters - 1)]);
            q->bind(1, p);
            return singleRowId(*q);
        }

        if (!m_s->namesIndexed) {
            Use rows(m_s->scanNames);
            while (rows->executeStep()) {
                if (beginsWith(rows->getColumn(1), p))
                    return rows->getColumn(0).getInt64();
            }
            return std::nullopt;
        }

        // Two readers in step: in store order, the entries that share the
        // prefix's first three characters (or, without their index, the whole
        // table), which soon meet a common prefix; and the prefix's range of
        // the name index, which soon ends for a rare one. Whichever finishes
        // first gives the answer, so a search never reads the whole table.
        const bool byGroup = byFirstCharacters && characters > 3;
        Use ordered(byGroup ? m_s->prefixGroup : m_s->scanNames);
        if (byGroup)
            ordered->bind(1, utf8(leadingCharacters(prefix, 3)));
        Use range(m_s->prefixRows);
        range->bind(1, p);
        std::optional<RowId> least;
        for (;;) {
            if (!ordered->executeStep())
                return std::nullopt;
            if (beginsWith(ordered->getColumn(1), p))
                return ordered->getColumn(0).getInt64();
            if (!range->executeStep())
                return least;
            least = earlier(least, range->getColumn(0).getInt64());
        }
    });
}

std::optional<RowId> EntryStore::firstNamedIgnoringCase(const QString& name) const
{
    return guarded(m_path, [&]() -> std::optional<RowId> {
        const QString folded = foldCase(name);
        if (const auto index = m_search->current())
            return index->firstFolded(folded);
        const auto matches = [&](const SQLite::Column& column) {
            return !column.isNull() && foldCase(textOf(column)) == folded;
        };
        const auto scanAll = [&]() -> std::optional<RowId> {
            Use q(m_s->scanNames);
            while (q->executeStep()) {
                if (matches(q->getColumn(1)))
                    return q->getColumn(0).getInt64();
            }
            return std::nullopt;
        };
        if (!m_s->namesIndexed || name.isEmpty())
            return scanAll();

        // The case forms of the name's beginning that some stored name begins
        // with, one character longer at each step: a catalogue holds a name
        // in few spellings, so they stay few however long the name is. A
        // lone surrogate has no case forms and ends the growth.
        std::vector<QString> forms{QString()};
        qsizetype length = 0;
        while (length < name.size()) {
            const QChar unit = name.at(length);
            const bool pair = unit.isHighSurrogate() && length + 1 < name.size() &&
                              name.at(length + 1).isLowSurrogate();
            if (unit.isSurrogate() && !pair)
                break;
            const char32_t c =
                pair ? QChar::surrogateToUcs4(unit, name.at(length + 1)) : char32_t(unit.unicode());
            const auto& variants = caseVariants(c);
            std::vector<QString> grown;
            for (const QString& form : forms) {
                for (const char32_t v : variants) {
                    QString f = form + QString::fromUcs4(&v, 1);
                    if (variants.size() > 1) {
                        Use q(m_s->prefixExists);
                        q->bind(1, utf8(f));
                        if (!q->executeStep())
                            continue;
                    }
                    grown.push_back(std::move(f));
                }
            }
            if (grown.size() > kMaxCaseForms)
                break;
            forms = std::move(grown);
            length += pair ? 2 : 1;
            if (forms.empty())
                return std::nullopt;
        }

        std::optional<RowId> found;
        if (length == name.size()) {
            for (const QString& form : forms) {
                Use q(m_s->nameEquals);
                q->bind(1, utf8(form));
                found = earlier(found, singleRowId(*q));
            }
            return found;
        }
        if (length == 0)
            return scanAll();
        // The rest is compared name by name, in the range of each form.
        for (const QString& form : forms) {
            Use q(m_s->nameRange);
            q->bind(1, utf8(form));
            while (q->executeStep()) {
                const RowId rowid = q->getColumn(0).getInt64();
                if ((!found || rowid < *found) && matches(q->getColumn(1)))
                    found = rowid;
            }
        }
        return found;
    });
}

std::optional<Entry> EntryStore::entry(RowId rowid) const
{
    return guarded(m_path, [&]() -> std::optional<Entry> {
        Use q(m_s->entry);
        q->bind(1, rowid);
        if (!q->executeStep())
            return std::nullopt;
        return Entry{rowid, optionalTextOf(q->getColumn(0)), optionalTextOf(q->getColumn(1))};
    });
}

std::optional<RowId> EntryStore::first() const
{
    return guarded(m_path, [&] {
        Use q(m_s->first);
        return singleRowId(*q);
    });
}

std::optional<RowId> EntryStore::last() const
{
    return guarded(m_path, [&] {
        Use q(m_s->last);
        return singleRowId(*q);
    });
}

std::optional<RowId> EntryStore::next(RowId rowid) const
{
    return guarded(m_path, [&] {
        Use q(m_s->next);
        q->bind(1, rowid);
        return singleRowId(*q);
    });
}

std::optional<RowId> EntryStore::previous(RowId rowid) const
{
    return guarded(m_path, [&] {
        Use q(m_s->previous);
        q->bind(1, rowid);
        return singleRowId(*q);
    });
}

RowId EntryStore::append(const QString& name, const QString& ref)
{
    const WriteNote note(*m_search);
    return guarded(m_path, [&] {
        SQLite::Transaction transaction(m_s->db, SQLite::TransactionBehavior::IMMEDIATE);
        RowId rowid = 0;
        {
            Use q(m_s->append);
            q->bind(1, utf8(name));
            q->bind(2, utf8(ref));
            q->exec();
            rowid = m_s->db.getLastInsertRowid();
        }
        transaction.commit();
        return rowid;
    });
}

void EntryStore::update(RowId rowid, const QString& name, const QString& ref)
{
    const WriteNote note(*m_search);
    guarded(m_path, [&] {
        SQLite::Transaction transaction(m_s->db, SQLite::TransactionBehavior::IMMEDIATE);
        int changed = 0;
        {
            Use q(m_s->update);
            q->bind(1, rowid);
            q->bind(2, utf8(name));
            q->bind(3, utf8(ref));
            changed = q->exec();
        }
        if (changed == 0)
            throw StoreError(StoreError::Kind::EntryGone, 0,
                             QStringLiteral("This entry is no longer in the catalogue."));
        transaction.commit();
    });
}

bool EntryStore::remove(RowId rowid)
{
    const WriteNote note(*m_search);
    return guarded(m_path, [&] {
        SQLite::Transaction transaction(m_s->db, SQLite::TransactionBehavior::IMMEDIATE);
        int changed = 0;
        {
            Use q(m_s->remove);
            q->bind(1, rowid);
            changed = q->exec();
        }
        transaction.commit();
        return changed > 0;
    });
}

} // namespace morvantic
