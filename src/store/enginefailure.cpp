/*
 * Turns an engine exception into a StoreError with a kind and a message for the user. Extended
 * codes are tested first: CHECK failures are matched against the schema's constraint names, and a
 * moved file is reported on its own. Everything else is sorted by its primary code, and anything
 * left unmatched becomes Other with the engine's own text attached.
 */
#include "store/enginefailure.h"

#include "store/schema.h"

#include <sqlite3.h>

namespace morvantic {

StoreError engineFailure(const SQLite::Exception& e, const QString& path)
{
    using Kind = StoreError::Kind;
    // The extended code keeps the subkind, such as which CHECK failed. Its low byte is the primary
    // code.
    const int code = e.getExtendedErrorCode();
    const QString engine = QString::fromUtf8(e.what());
    // The store's own limits, by the names of their constraints in the schema.
    if (code == SQLITE_CONSTRAINT_CHECK) {
        // The constraint's name embeds the limit, so this matches only while the schema and
        // kMaxNameCharacters agree.
        if (engine.contains(QStringLiteral("name_at_most_%1_characters").arg(kMaxNameCharacters)))
            return {
                Kind::NameTooLong, code,
                QStringLiteral("A name can hold at most %1 characters.").arg(kMaxNameCharacters)};
        if (engine.contains(QLatin1String("name_not_empty")))
            return {Kind::EmptyName, code, QStringLiteral("A name cannot be empty.")};
        if (engine.contains(QLatin1String("ref_not_empty")))
            return {Kind::EmptyRef, code, QStringLiteral("A description cannot be empty.")};
    }
    // The engine calls a file that was renamed or deleted under it read-only;
    // that is not what the user needs to hear.
    if (code == SQLITE_READONLY_DBMOVED)
        return {
            Kind::Moved, code,
            QStringLiteral("The catalogue %1 was moved or deleted by another program.").arg(path)};
    // For example, SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10, which is SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return {
            Kind::DiskFull, code,
            QStringLiteral("The disk is full: the catalogue %1 has no room to save.").arg(path)};
    case SQLITE_IOERR:
        if (code == SQLITE_IOERR_NOMEM)
            break;
        return {Kind::Other, code,
                QStringLiteral("The catalogue %1 could not be read or written (a disk error): %2")
                    .arg(path, engine)};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {Kind::Busy, code,
                QStringLiteral("The catalogue %1 is busy: it is in use by another program. Try "
                               "again in a moment.")
                    .arg(path)};
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return {Kind::NotAStore, code,
                QStringLiteral("The file %1 is not a catalogue: %2").arg(path, engine)};
    case SQLITE_CANTOPEN:
        return {Kind::CannotOpen, code,
                QStringLiteral("The catalogue %1 cannot be opened: %2").arg(path, engine)};
    case SQLITE_READONLY:
        return {Kind::ReadOnly, code,
                QStringLiteral("The catalogue %1 cannot be written: %2").arg(path, engine)};
    case SQLITE_ERROR:
        // Preparing against a file without the expected table or column gives "no such table" or
        // "no such column".
        if (engine.startsWith(QLatin1String("no such")))
            return {Kind::NotAStore, code,
                    QStringLiteral("The file %1 is not a catalogue: %2").arg(path, engine)};
        break;
    default:
        break;
    }
    // This is the fallback for every code not matched above. It keeps the engine's message.
    return {Kind::Other, code, QStringLiteral("The catalogue %1: %2").arg(path, engine)};
}

} // namespace morvantic
