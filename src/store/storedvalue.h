#pragma once

#include "store/entrystore.h"

#include <QByteArray>
#include <QString>
#include <SQLiteCpp/Statement.h>

namespace morvantic {

// A field's value exactly as the engine holds it, whatever wrote it: its type
// and its bytes, for copying a catalogue without changing a byte.
struct StoredValue
{
    enum class Type { Null, Text, Integer, Real, Blob };

    Type type = Type::Null;
    // Text: its bytes as stored, which another program may have left as
    // something other than UTF-8. Blob: its bytes. Integer and Real: the
    // number in C's notation, exact ("1e+300", "0.1" as the shortest text
    // that reads back as the same double).
    QByteArray bytes;

    static StoredValue null() { return {}; }
    static StoredValue text(const QString& text) { return {Type::Text, text.toUtf8()}; }

    static StoredValue of(const SQLite::Column& column);
    void bindTo(SQLite::Statement& statement, int index) const;

    // Text whose bytes are UTF-8, so that a QString holds it unchanged.
    bool isValidText() const { return type == Type::Text && QByteArrayView(bytes).isValidUtf8(); }
    // The text of valid text, with a leading byte order mark kept.
    QString toText() const;

    // "text", "integer", "real", "blob" or "null", as the engine's typeof()
    // names them.
    const char* typeName() const;
    static std::optional<Type> typeNamed(QByteArrayView name);

    friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

struct StoredEntry
{
    RowId rowid = 0;
    StoredValue name;
    StoredValue ref;
};

} // namespace morvantic
