/*
 * Opens catalogue files and moves text between QString and the engine. requireRegularFile inspects
 * the path before the engine touches it. openConnection runs that check and then opens the file
 * with flags taken from OpenMode, and guarded turns engine exceptions into StoreError. openStore
 * adds the table check from missingSchema and throws NotAStore naming what is absent. Text goes in
 * as UTF-8 and comes out through textFromStore, which keeps a leading byte order mark.
 */
#include "store/connection.h"

#include "store/schema.h"
#include "store/storeerror.h"

#include <cerrno>
#include <cstring>
#include <QFile>
#include <QStringDecoder>

namespace morvantic {

FileIdentity requireRegularFile(const QString& path)
{
    const FileAtPath at = fileAt(path);
    if (at.isRegularFile())
        return at.identity;
    // Only a missing file carries an errno; ENOENT and ENOTDIR add a hint that the file may have
    // been moved.
    if (at.kind == FileAtPath::Kind::Missing) {
        const QString why = QString::fromLocal8Bit(std::strerror(at.error));
        throw StoreError(
            StoreError::Kind::CannotOpen, at.error,
            at.error == ENOENT || at.error == ENOTDIR
                ? QStringLiteral("The catalogue %1 cannot be opened: %2 (was it moved or deleted?)")
                      .arg(path, why)
                : QStringLiteral("The catalogue %1 cannot be opened: %2").arg(path, why));
    }
    // Anything else at the path, such as a folder, pipe or device, is refused with EINVAL and
    // described by FileAtPath's phrase.
    throw StoreError(StoreError::Kind::CannotOpen, EINVAL,
                     QStringLiteral("The catalogue %1 cannot be opened: it is %2, not a file.")
                         .arg(path, at.phrase()));
}

SQLite::Database openConnection(const QString& path, OpenMode mode, int busyTimeoutMs)
{
    // Only the check matters here; the identity it returns is not kept.
    requireRegularFile(path);
    const int flags = mode == OpenMode::ReadOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE;
    return guarded(path, [&] { return SQLite::Database(utf8(path), flags, busyTimeoutMs); });
}

QStringList missingSchema(SQLite::Database& db, const QString& path)
{
    return guarded(path, [&] {
        SQLite::Statement columns(db, "SELECT name FROM pragma_table_info(?1)");
        columns.bind(1, kTableName);
        QStringList names;
        while (columns.executeStep())
            names << textOf(columns.getColumn(0));
        QStringList missing;
        if (names.isEmpty()) {
            missing << QStringLiteral("There is no table %1.").arg(QLatin1String(kTableName));
            return missing;
        }
        // Each absent field adds its own sentence: a table with only the name field gives one
        // sentence, about the ref field.
        for (const char* field : {kNameField, kRefField}) {
            if (!names.contains(QLatin1String(field)))
                missing << QStringLiteral("The table %1 has no field %2.")
                               .arg(QLatin1String(kTableName), QLatin1String(field));
        }
        return missing;
    });
}

SQLite::Database openStore(const QString& path, OpenMode mode, int busyTimeoutMs)
{
    SQLite::Database db = openConnection(path, mode, busyTimeoutMs);
    const QStringList missing = missingSchema(db, path);
    if (!missing.isEmpty())
        throw StoreError(StoreError::Kind::NotAStore, 0,
                         QStringLiteral("The file %1 is not a catalogue: %2")
                             .arg(path, missing.join(QLatin1Char(' '))));
    return db;
}

Use::~Use()
{
    // tryReset reports failure without throwing, but clearBindings can throw, and a destructor
    // must not let that escape.
    m_statement.tryReset();
    try {
        m_statement.clearBindings();
    } catch (const SQLite::Exception&) {
        // Nothing left to release: the statement is reset.
    }
}

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The size is passed explicitly, so a NUL character inside the text survives into the bound
    // value.
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

void bindText(SQLite::Statement& statement, int index, const QString& text)
{
    statement.bind(index, utf8(text));
}

void bindText(SQLite::Statement& statement, int index, const std::optional<QString>& text)
{
    if (text)
        bindText(statement, index, *text);
    else
        statement.bind(index);
}

QString textFromStore(QByteArrayView utf8)
{
    // QString::fromUtf8 reads alike but drops a leading byte order mark; it
    // is the quicker one for every other text.
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    // ConvertInitialBom keeps the mark as U+FEFF, and Stateless makes each decode independent of
    // earlier calls.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return decoder.decode(utf8);
}

QString textOf(const SQLite::Column& column)
{
    // getText() makes the engine hand out the value as text, whatever its type.
    const char* text = column.getText();
    // getText is called before getBytes so the byte count refers to the text form. The length
    // comes from getBytes, which keeps embedded NULs.
    return textFromStore(QByteArrayView(text, column.getBytes()));
}

std::optional<QString> optionalTextOf(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    return textOf(column);
}

qsizetype characterCount(QStringView text)
{
    qsizetype count = 0;
    // Every UTF-16 unit counts except a low surrogate. For example, "a" followed by an emoji is
    // three units but counts as two.
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

qsizetype characterCount(QByteArrayView utf8)
{
    qsizetype count = 0;
    // Lead and ASCII bytes count, but bytes of the form 10xxxxxx do not. For example, "é" is C3 A9
    // and counts as one.
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    return count;
}

} // namespace morvantic
