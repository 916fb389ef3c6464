#pragma once

#include "store/enginefailure.h"
#include "store/storepath.h"

#include <cstdint>
#include <optional>
#include <QString>
#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <string>

// The one way to the store's file: opening a connection, the entry table's
// check, statements that are always reset, and text in and out by one rule.
// Every reader and writer of the store goes through here.
namespace morvantic {

enum class OpenMode { ReadOnly, ReadWrite };

// Throws CannotOpen unless `path` names a regular file, directly or through
// symbolic links: opening a FIFO would wait for a writer for ever, and a
// device or a folder is no store.
FileIdentity requireRegularFile(const QString& path);

// Opens an existing store; never creates one. Throws StoreError.
SQLite::Database openConnection(const QString& path, OpenMode mode, int busyTimeoutMs);

// What keeps the entry table's rows from being read, one sentence each: no
// table, or a field missing. Empty when both fields are there.
QStringList missingSchema(SQLite::Database& db, const QString& path);

// openConnection(), then NotAStore unless the entry table has both fields,
// naming what is missing.
SQLite::Database openStore(const QString& path, OpenMode mode, int busyTimeoutMs);

// Resets a statement when a call is done with it, whatever way it leaves, so
// that no read stays open between two events.
class Use
{
public:
    explicit Use(SQLite::Statement& statement) : m_statement(statement) {}
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    SQLite::Statement* operator->() { return &m_statement; }
    SQLite::Statement& operator*() { return m_statement; }

private:
    SQLite::Statement& m_statement;
};

// Runs `f`, mapping the engine's failures to StoreError about `path`.
template <typename F> auto guarded(const QString& path, F&& f)
{
    try {
        return f();
    } catch (const SQLite::Exception& e) {
        throw engineFailure(e, path);
    }
}

std::string utf8(const QString& text);

// Text goes in as UTF-8; nullopt binds NULL.
void bindText(SQLite::Statement& statement, int index, const QString& text);
void bindText(SQLite::Statement& statement, int index, const std::optional<QString>& text);

// A column's text exactly as stored: a byte order mark at the start is kept
// as a character (QString::fromUtf8 would drop it); bytes that are not UTF-8
// read as U+FFFD. Reading a column that holds no value gives nullopt.
QString textOf(const SQLite::Column& column);
QString textFromStore(QByteArrayView utf8);
std::optional<QString> optionalTextOf(const SQLite::Column& column);

// Characters as the engine's length() and substr() count them: code points,
// so a surrogate pair is one; in bytes, every byte that does not continue a
// UTF-8 sequence.
qsizetype characterCount(QStringView text);
qsizetype characterCount(QByteArrayView utf8);

} // namespace morvantic
