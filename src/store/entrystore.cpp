#include "store/entrystore.h"

#include "store/casefold.h"
#include "store/enginefailure.h"
#include "store/storeerror.h"

#include <algorithm>
#include <sqlite3.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace morvantic {

namespace {

// How many rows from the top of the table the prefix search reads before it
// turns to the index range: a short prefix matches early, and the range of a
// short prefix is long.
constexpr int kPrefixHeadRows = 64;

// How many leading characters the case-blind lookup expands into their case
// forms to narrow the index range, and the most ranges it will read.
constexpr int kCaseFormChars = 3;
constexpr std::size_t kMaxCaseForms = 64;

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString columnText(const SQLite::Column& column)
{
    return QString::fromUtf8(static_cast<const char*>(column.getBlob()), column.getBytes());
}

std::optional<QString> optionalText(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    return columnText(column);
}

// Resets a statement when a call is done with it, whatever way it leaves, so
// that no read stays open between two events.
class Use
{
public:
    explicit Use(SQLite::Statement& statement) : m_statement(statement) {}
    ~Use()
    {
        m_statement.tryReset();
        try {
            m_statement.clearBindings();
        } catch (const SQLite::Exception&) {
            // Nothing left to release: the statement is reset.
        }
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    SQLite::Statement* operator->() { return &m_statement; }
    SQLite::Statement& operator*() { return m_statement; }

private:
    SQLite::Statement& m_statement;
};

template <typename F> auto guarded(const QString& path, F&& f)
{
    try {
        return f();
    } catch (const SQLite::Exception& e) {
        throw engineFailure(e, path);
    }
}

std::optional<RowId> singleRowId(SQLite::Statement& statement)
{
    if (!statement.executeStep() || statement.getColumn(0).isNull())
        return std::nullopt;
    return statement.getColumn(0).getInt64();
}

} // namespace

struct EntryStore::Statements
{
    Statements(const std::string& path, int busyTimeoutMs)
        : db(path, SQLite::OPEN_READWRITE, busyTimeoutMs),
          scanNames(db, R"(SELECT rowid, Name FROM Morvantic ORDER BY rowid)"),
          prefixHead(db, R"(SELECT rowid FROM (SELECT rowid, Name AS n FROM Morvantic
                            ORDER BY rowid LIMIT )" +
                             std::to_string(kPrefixHeadRows) + R"()
                            WHERE n COLLATE BINARY >= ?1 AND n COLLATE BINARY < (?1 || x'ff')
                            ORDER BY rowid LIMIT 1)"),
          prefixRange(db, R"(SELECT min(rowid) FROM Morvantic
                             WHERE Name COLLATE BINARY >= ?1
                               AND Name COLLATE BINARY < (?1 || x'ff'))"),
          nameEquals(db, R"(SELECT min(rowid) FROM Morvantic WHERE Name COLLATE BINARY = ?1)"),
          nameRange(db, R"(SELECT rowid, Name FROM Morvantic
                           WHERE Name COLLATE BINARY >= ?1
                             AND Name COLLATE BINARY < (?1 || x'ff'))"),
          entry(db, R"(SELECT Name, Ref FROM Morvantic WHERE rowid = ?1)"),
          first(db, R"(SELECT rowid FROM Morvantic ORDER BY rowid LIMIT 1)"),
          last(db, R"(SELECT rowid FROM Morvantic ORDER BY rowid DESC LIMIT 1)"),
          next(db, R"(SELECT rowid FROM Morvantic WHERE rowid > ?1 ORDER BY rowid LIMIT 1)"),
          previous(db,
                   R"(SELECT rowid FROM Morvantic WHERE rowid < ?1 ORDER BY rowid DESC LIMIT 1)"),
          append(db, R"(INSERT INTO Morvantic (Name, Ref) VALUES (?1, ?2))"),
          update(db, R"(UPDATE Morvantic SET Name = ?2, Ref = ?3 WHERE rowid = ?1)"),
          remove(db, R"(DELETE FROM Morvantic WHERE rowid = ?1)")
    {}

    SQLite::Database db;
    SQLite::Statement scanNames;
    SQLite::Statement prefixHead;
    SQLite::Statement prefixRange;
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
};

EntryStore::EntryStore(const QString& path, int busyTimeoutMs) : m_path(path)
{
    // Identifiers are written bare in our statements: a double-quoted one that
    // names no column would silently become a string literal.
    // Preparing the statements reads the schema, so a file that is not a
    // store, or lacks the table or its fields, is refused here.
    m_s = guarded(m_path, [&] { return std::make_unique<Statements>(utf8(path), busyTimeoutMs); });
}

EntryStore::~EntryStore() = default;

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
}

std::optional<RowId> EntryStore::firstWithPrefix(const QString& prefix) const
{
    return guarded(m_path, [&]() -> std::optional<RowId> {
        const std::string p = utf8(prefix);
        {
            Use q(m_s->prefixHead);
            q->bind(1, p);
            if (auto rowid = singleRowId(*q))
                return rowid;
        }
        Use q(m_s->prefixRange);
        q->bind(1, p);
        return singleRowId(*q);
    });
}

namespace {

// Every combination of the case forms of the first `count` characters of
// `text`, each followed by the rest of the text unchanged.
std::vector<QString> caseForms(const QString& text, int count)
{
    std::vector<QString> forms{text};
    for (int i = 0; i < count; ++i) {
        const auto& variants = caseVariants(text.at(i).unicode());
        std::vector<QString> grown;
        grown.reserve(forms.size() * variants.size());
        for (const QString& form : forms) {
            for (const char16_t v : variants) {
                QString f = form;
                f[i] = QChar(v);
                grown.push_back(std::move(f));
            }
        }
        forms = std::move(grown);
    }
    return forms;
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

std::optional<RowId> EntryStore::firstNamedIgnoringCase(const QString& name) const
{
    return guarded(m_path, [&]() -> std::optional<RowId> {
        const QString folded = foldCase(name);
        const auto matches = [&](const SQLite::Column& column) {
            return !column.isNull() && foldCase(columnText(column)) == folded;
        };

        // How many leading characters can be expanded into their case forms:
        // no surrogates (their forms are not in the table), and not so many
        // that the forms multiply past reason.
        int count = 0;
        std::size_t forms = 1;
        while (count < std::min<int>(kCaseFormChars, int(name.size())) &&
               !name.at(count).isSurrogate() &&
               forms * caseVariants(name.at(count).unicode()).size() <= kMaxCaseForms) {
            forms *= caseVariants(name.at(count).unicode()).size();
            ++count;
        }

        std::optional<RowId> found;
        if (count == name.size() && count > 0) {
            // Short names: every case form of the whole name, by equality.
            for (const QString& form : caseForms(name, count)) {
                Use q(m_s->nameEquals);
                q->bind(1, utf8(form));
                found = earlier(found, singleRowId(*q));
            }
        } else if (count > 0) {
            // The index range of each case form of the first characters.
            for (const QString& form : caseForms(name.left(count), count)) {
                Use q(m_s->nameRange);
                q->bind(1, utf8(form));
                while (q->executeStep()) {
                    const RowId rowid = q->getColumn(0).getInt64();
                    if ((!found || rowid < *found) && matches(q->getColumn(1)))
                        found = rowid;
                }
            }
        } else {
            // Nothing to narrow by: read every name.
            Use q(m_s->scanNames);
            while (q->executeStep()) {
                if (matches(q->getColumn(1)))
                    return q->getColumn(0).getInt64();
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
        return Entry{rowid, optionalText(q->getColumn(0)), optionalText(q->getColumn(1))};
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
