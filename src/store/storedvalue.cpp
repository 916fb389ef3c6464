/*
 * Converts between engine columns or statement parameters and StoredValue, keeping the type and
 * the bytes so that a value read by `of` and bound back by bindTo comes out the same. Numbers
 * travel as text: `of` writes an integer in decimal and a real as the shortest text that reads
 * back as the same double, and bindTo parses that text again. typeName and typeNamed map the five
 * types to and from the engine's type names.
 */
#include "store/storedvalue.h"

#include "store/connection.h"

#include <QLocale>
#include <sqlite3.h>

namespace morvantic {

StoredValue StoredValue::of(const SQLite::Column& column)
{
    switch (column.getType()) {
    case SQLITE_TEXT: {
        const char* text = column.getText();
        // The length comes from getBytes, so text that holds zero bytes is copied whole.
        return {Type::Text, QByteArray(text, column.getBytes())};
    }
    case SQLITE_INTEGER:
        return {Type::Integer, QByteArray::number(qint64(column.getInt64()))};
    case SQLITE_FLOAT:
        return {Type::Real,
                QByteArray::number(column.getDouble(), 'g', QLocale::FloatingPointShortest)};
    case SQLITE_BLOB: {
        const auto* blob = static_cast<const char*>(column.getBlob());
        return {Type::Blob, QByteArray(blob, column.getBytes())};
    }
    default:
        // Any other column type becomes a null value.
        return {};
    }
}

void StoredValue::bindTo(SQLite::Statement& statement, int index) const
{
    switch (type) {
    case Type::Null:
        statement.bind(index);
        return;
    case Type::Text:
        statement.bind(index, std::string(bytes.constData(), std::size_t(bytes.size())));
        return;
    case Type::Integer:
        statement.bind(index, static_cast<int64_t>(bytes.toLongLong()));
        return;
    case Type::Real:
        statement.bind(index, bytes.toDouble());
        return;
    case Type::Blob:
        statement.bind(index, static_cast<const void*>(bytes.constData()), int(bytes.size()));
        return;
    }
}

QString StoredValue::toText() const
{
    return textFromStore(bytes);
}

const char* StoredValue::typeName() const
{
    switch (type) {
    case Type::Null:
        return "null";
    case Type::Text:
        return "text";
    case Type::Integer:
        return "integer";
    case Type::Real:
        return "real";
    case Type::Blob:
        return "blob";
    }
    return "null";
}

std::optional<StoredValue::Type> StoredValue::typeNamed(QByteArrayView name)
{
    // Matching against typeName keeps the two functions in step; an unknown name gives nullopt.
    for (const Type type : {Type::Null, Type::Text, Type::Integer, Type::Real, Type::Blob}) {
        if (name == StoredValue{type, {}}.typeName())
            return type;
    }
    return std::nullopt;
}

} // namespace morvantic
