#include "store/storecheck.h"

#include "store/enginefailure.h"
#include "store/entrystore.h"

#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace morvantic {

namespace {

constexpr qint64 kMaxNameCharacters = 30;

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// Reports what the engine's own check finds; "ok" alone means nothing.
void checkIntegrity(SQLite::Database& db, StoreCheckResult& result,
                    const std::function<void(const QString&)>& report)
{
    SQLite::Statement check(db, "PRAGMA integrity_check");
    while (check.executeStep()) {
        const QString line = QString::fromUtf8(check.getColumn(0).getText());
        if (line == QLatin1String("ok"))
            continue;
        ++result.problems;
        report(QStringLiteral("The file is damaged: %1").arg(line));
    }
}

// True when the entry table has both fields, so that its rows can be read.
bool checkSchema(SQLite::Database& db, StoreCheckResult& result,
                 const std::function<void(const QString&)>& report)
{
    SQLite::Statement columns(db, R"(SELECT name FROM pragma_table_info('Morvantic'))");
    QStringList names;
    while (columns.executeStep())
        names << QString::fromUtf8(columns.getColumn(0).getText());
    if (names.isEmpty()) {
        ++result.problems;
        report(QStringLiteral("There is no table \"Morvantic\"."));
        return false;
    }
    bool complete = true;
    for (const char* field : {"Name", "Ref"}) {
        if (!names.contains(QLatin1String(field))) {
            ++result.problems;
            report(QStringLiteral("The table \"Morvantic\" has no field \"%1\".")
                       .arg(QLatin1String(field)));
            complete = false;
        }
    }
    return complete;
}

void checkRows(SQLite::Database& db, StoreCheckResult& result,
               const std::function<void(const QString&)>& report)
{
    SQLite::Statement rows(db, R"(SELECT rowid, "Name" IS NULL, length("Name"),
                                         "Ref" IS NULL, length("Ref")
                                  FROM "Morvantic" ORDER BY rowid)");
    while (rows.executeStep()) {
        ++result.entries;
        QStringList reasons;
        if (rows.getColumn(1).getInt() != 0)
            reasons << QStringLiteral("the name holds no value");
        else if (const qint64 length = rows.getColumn(2).getInt64(); length == 0)
            reasons << QStringLiteral("the name is empty");
        else if (length > kMaxNameCharacters)
            reasons << QStringLiteral("the name has %1 characters, more than %2")
                           .arg(length)
                           .arg(kMaxNameCharacters);
        if (rows.getColumn(3).getInt() != 0)
            reasons << QStringLiteral("the description holds no value");
        else if (rows.getColumn(4).getInt64() == 0)
            reasons << QStringLiteral("the description is empty");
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
    try {
        SQLite::Database db(utf8(path), SQLite::OPEN_READONLY, EntryStore::kBusyTimeoutMs);
        checkIntegrity(db, result, report);
        if (checkSchema(db, result, report))
            checkRows(db, result, report);
    } catch (const SQLite::Exception& e) {
        throw engineFailure(e, path);
    }
    return result;
}

} // namespace morvantic
