/*
 * Walks a store without changing it and reports each problem through `report`, adding to one
 * StoreCheckResult that every step shares. checkStore opens the connection read-only and runs
 * three checks in order: the engine's integrity check, the schema check, and then the row check.
 * The row check runs only when no part of the schema is missing, because its query names the table
 * and both fields. For each row, problemOf checks the name and the description and returns an
 * empty string for a sound value, so each faulty row is reported once, with all of its reasons
 * joined.
 */
#include "store/storecheck.h"

#include "store/connection.h"
#include "store/entrystore.h"
#include "store/schema.h"
#include "store/storedvalue.h"

#include <QStringList>

namespace morvantic {

namespace {

// Reports what the engine's own check finds; "ok" alone means nothing.
void checkIntegrity(SQLite::Database& db, StoreCheckResult& result,
                    const std::function<void(const QString&)>& report)
{
    SQLite::Statement check(db, "PRAGMA integrity_check");
    while (check.executeStep()) {
        const QString line = textOf(check.getColumn(0));
        if (line == QLatin1String("ok"))
            continue;
        ++result.problems;
        report(QStringLiteral("The file is damaged: %1").arg(line));
    }
}

// What is wrong with one field's value, or nothing.
QString problemOf(const StoredValue& value, const QString& field, bool isName)
{
    using Type = StoredValue::Type;
    // Only text goes on to the checks below; a null, number or blob returns at once with exactly
    // one reason.
    switch (value.type) {
    case Type::Null:
        return QStringLiteral("the %1 holds no value").arg(field);
    case Type::Integer:
    case Type::Real:
    case Type::Blob:
        // An integer takes "an" and the others take "a", giving for example "the name is not text
        // but an integer".
        return QStringLiteral("the %1 is not text but %2 %3")
            .arg(field, value.type == Type::Integer ? QStringLiteral("an") : QStringLiteral("a"),
                 QLatin1String(value.typeName()));
    case Type::Text:
        break;
    }
    // Empty text is reported on its own, without the encoding or length checks.
    if (value.bytes.isEmpty())
        return QStringLiteral("the %1 is empty").arg(field);
    QStringList problems;
    if (!value.isValidText())
        problems << QStringLiteral("the %1 is not valid UTF-8 text").arg(field);
    const qsizetype characters = characterCount(QByteArrayView(value.bytes));
    // Only names are held to kMaxNameCharacters; a description is checked only for emptiness and
    // encoding.
    if (isName && characters > kMaxNameCharacters)
        problems << QStringLiteral("the %1 has %2 characters, more than %3")
                        .arg(field)
                        .arg(characters)
                        .arg(kMaxNameCharacters);
    return problems.join(QStringLiteral("; "));
}

void checkRows(SQLite::Database& db, StoreCheckResult& result,
               const std::function<void(const QString&)>& report)
{
    SQLite::Statement rows(db,
                           schemaSql("SELECT rowid, {name}, {ref} FROM {table} ORDER BY rowid"));
    while (rows.executeStep()) {
        // entries doubles as the row's position in rowid order, so the third row read, with rowid
        // 17, is reported as "Entry 3 (rowid 17)".
        ++result.entries;
        QStringList reasons;
        for (const QString& problem :
             {problemOf(StoredValue::of(rows.getColumn(1)), QStringLiteral("name"), true),
              problemOf(StoredValue::of(rows.getColumn(2)), QStringLiteral("description"),
                        false)}) {
            if (!problem.isEmpty())
                reasons << problem;
        }
        if (reasons.isEmpty())
            continue;
        ++result.problems;
        report(QStringLiteral("Entry %1 (rowid %2): %3.")
                   .arg(result.entries)
                   .arg(rows.getColumn(0).getInt64())
                   .arg(reasons.join(QStringLiteral("; "))));
    }
}

} // namespace

StoreCheckResult checkStore(const QString& path, const std::function<void(const QString&)>& report)
{
    StoreCheckResult result;
    SQLite::Database db = openConnection(path, OpenMode::ReadOnly, EntryStore::kBusyTimeoutMs);
    guarded(path, [&] {
        // The integrity check runs first, so a damaged file is reported even when its schema is
        // also incomplete.
        checkIntegrity(db, result, report);
        const QStringList missing = missingSchema(db, path);
        for (const QString& problem : missing) {
            ++result.problems;
            report(problem);
        }
        if (missing.isEmpty())
            checkRows(db, result, report);
    });
    return result;
}

} // namespace morvantic
